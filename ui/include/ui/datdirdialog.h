#pragma once
// Finding the directory of the toolkit's data files RCUNITS.DAT and
// RCPROPNU.DAT: the places the data layer knows (simdata/paths.h: the
// directory already known, the simulator's installation under ASPTOP, the
// files installed with the program) and last the user, in the dialog
// "Location of DAT Files".

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace ui {

/// Makes `dir` name a directory holding both data files: the first of
/// simdata::data_dir_candidates(dir) that does, or else the one the user gives
/// in the dialog, which opens on the ASPTOP candidate. True when settled,
/// false when the user cancelled the dialog; `dir` then keeps what the user
/// left in the dialog's field.
[[nodiscard]] bool find_data_dir(std::string& dir, QWidget* parent = nullptr);

/// Whether both data files exist in `dir`. A blank `dir` becomes ".".
[[nodiscard]] bool check_data_dir(std::string& dir);

/// Asks the user for the directory in the dialog, which edits `dir`.
/// True when the dialog was closed by "OK" after a successful check.
[[nodiscard]] bool ask_data_dir(std::string& dir, QWidget* parent = nullptr);

/// The folder chooser titled `title`: the folder chosen, or nothing when the
/// user chose none.
std::optional<std::string> choose_folder(const QString& title, QWidget* parent = nullptr);

/// The dialog "Location of DAT Files". Its field edits the directory text it
/// was given, so the text holds what the user typed also after "Cancel".
class DatDirDialog : public QDialog {
    Q_OBJECT
  public:
    explicit DatDirDialog(std::string& dir, QWidget* parent = nullptr);

    /// Action of "Browse": lets the user pick a folder into the field; the
    /// dialog stays open.
    void browse();
    /// Action of "OK": true when the data files are in the directory (the
    /// dialog closes), else shows why and returns false (the dialog stays open).
    bool check_typed_dir();

    QLineEdit* field() const { return field_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void show_dir();

    std::string& dir_;
    QLineEdit* field_;
    QPushButton* browse_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace ui
