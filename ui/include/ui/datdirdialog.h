#pragma once
// Finding the directory of the toolkit's data files RCUNITS.DAT and
// RCPROPNU.DAT: the places the data layer knows (simdata/paths.h: the
// directory already known, the simulator's installation under ASPTOP, the
// files installed with the program) and last the user, in the dialog
// "Location of DAT Files".

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace ui {

/// Makes `dir` name a directory holding both data files: the first of
/// simdata::data_dir_candidates(dir) that does, or else the one the user gives
/// in the dialog, which opens on the ASPTOP candidate. Returns 0 when settled,
/// -1 when the user cancelled the dialog; `dir` then keeps what the user left
/// in the dialog's field.
int SET_DATDIR(std::string& dir, QWidget* parent = nullptr);

/// 0 when both data files exist in `dir`, else -1. A blank `dir` becomes ".".
int CHECK_DATDIR(std::string& dir);

/// Asks the user for the directory in the dialog, which edits `dir`.
/// 0 when the dialog was closed by "OK" after a successful check, else -1.
int SET_USER_DATDIR(std::string& dir, QWidget* parent = nullptr);

/// The folder chooser titled `title`. 0 and `folder` set when a folder was
/// chosen; 1 and `folder` unchanged when not.
int BROWSE_FOR_FOLDER(const QString& title, std::string& folder, QWidget* parent = nullptr);

/// The dialog "Location of DAT Files". Its field edits the directory text it
/// was given, so the text holds what the user typed also after "Cancel".
class DatDirDialog : public QDialog {
    Q_OBJECT
  public:
    explicit DatDirDialog(std::string& dir, QWidget* parent = nullptr);

    /// Action of "Browse": lets the user pick a folder into the field; the
    /// dialog stays open.
    void browse();
    /// Action of "OK": returns 0 when the data files are in the directory (the
    /// dialog closes), else shows why and returns 1 (the dialog stays open).
    int CHK_USER_DATDIR();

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
