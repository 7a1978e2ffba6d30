#pragma once
// The file choosers for the simulation file to read and the column data file
// to write.

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class QFileDialog;
class QWidget;

namespace ui {

/// Title and filters of the open chooser.
inline const QString kSumPathTitle = QStringLiteral("Select Aspen File");
QStringList sumpath_filters();
/// Title and filters of the save chooser (the title ends in a blank).
inline const QString kColPathTitle = QStringLiteral("Select File to Save ");
QStringList colpath_filters();

/// The chooser for an existing simulation file.
std::unique_ptr<QFileDialog> make_sumpath_chooser(QWidget* parent = nullptr);
/// The chooser for the column data file to write (need not exist).
std::unique_ptr<QFileDialog> make_colpath_chooser(QWidget* parent = nullptr);

/// Asks for the simulation file. 0 and `path` set to the chosen file's full
/// path, or -1 and `path` empty. The chooser opens in the folder and with the
/// filter chosen last time, also in an earlier session.
int GET_SUMPATH(std::string& path, QWidget* parent = nullptr);
/// Asks for the output file; as GET_SUMPATH. A `suggestion` (a path) names the
/// folder to start in and the file name to offer; the filter is the one chosen
/// last time.
int GET_COLPATH(std::string& path, QWidget* parent = nullptr, const QString& suggestion = {});

} // namespace ui
