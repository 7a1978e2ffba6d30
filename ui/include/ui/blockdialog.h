#pragma once
// Choosing the block of the simulation to export.

#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class QListWidget;
class QPushButton;

namespace ui {

/// Position of the last character of `text` that is neither a blank nor a NUL;
/// 1 when there is none (never 0).
int trimmed_length(std::string_view text);

/// The list entry of a block, as simdata::block_entry gives it for every block
/// list ("T1 (DISTILLATION) \"Tower 1\"", "DC-02 (CHEMSEP) [no results]").
QString block_entry(std::string_view name, std::string_view type, std::string_view full_name = {},
                    std::string_view mark = {});

/// The dialog "Select Block". Lists every block (all of them, however many);
/// the first is selected when it opens. It opens with room for 15 entries,
/// can be resized, and opens again at the size it was left at. A double click on an entry chooses
/// it as "OK" does. With no blocks, "OK" is disabled: there is nothing to choose.
class BlockDialog : public QDialog {
    Q_OBJECT
  public:
    /// `full_names`, where given, are the blocks' full names in the file;
    /// `marks` what keeps a block from converting ("no results"); entry
    /// `preselected` (1-based) is selected when the dialog opens, the first
    /// when it names none.
    BlockDialog(int count, const std::vector<std::string>& names,
                const std::vector<std::string>& types, QWidget* parent = nullptr,
                const std::vector<std::string>& full_names = {}, int preselected = 1,
                const std::vector<std::string>& marks = {});

    /// 1-based position of the entry selected.
    int selection() const;

    /// Action of "Help" and F1: opens a help window at "COL_SELBLOCK"; the
    /// dialog stays open.
    void open_help();

    QListWidget* list() const { return list_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* helpButton() const { return help_; }

  protected:
    /// Remembers the dialog's size for the next time it opens.
    void done(int result) override;

  private:
    int opening_rows_ = 0; // the height added to the least size when it opens
    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
};

/// Shows the dialog modally with the entry at `selection` selected (the first
/// when it names none). True when closed by "OK"; `selection` is then the
/// chosen 1-based position (after a cancel, the one selected last).
[[nodiscard]] bool choose_block(int count, const std::vector<std::string>& names,
                                const std::vector<std::string>& types, int& selection,
                                QWidget* parent = nullptr,
                                const std::vector<std::string>& full_names = {},
                                const std::vector<std::string>& marks = {});

} // namespace ui
