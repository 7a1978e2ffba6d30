#include "ui/filechoosers.h"

#include <QDir>
#include <QFileDialog>

namespace ui {

namespace {

std::unique_ptr<QFileDialog> make_chooser(QWidget* parent, const QString& title,
                                          const QStringList& filters, bool open)
{
    auto chooser = std::make_unique<QFileDialog>(parent, title);
    chooser->setObjectName(open ? QStringLiteral("sumPathChooser")
                                : QStringLiteral("colPathChooser"));
    // Qt's own chooser looks the same everywhere and can be driven by the tests.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    chooser->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    chooser->setNameFilters(filters);
    chooser->selectNameFilter(filters.constFirst());
    chooser->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return chooser;
}

int choose(QFileDialog& chooser, std::string& path)
{
    path.clear();
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        path = QDir::toNativeSeparators(chooser.selectedFiles().constFirst()).toStdString();
    return path.empty() ? -1 : 0;
}

} // namespace

// Upper- and lower-case patterns both: a file from Windows keeps its upper-case
// extension, one renamed elsewhere may not.
QStringList sumpath_filters()
{
    return {QStringLiteral("Backup files (*.BKP *.bkp)"),
            QStringLiteral("Summary files (*.SUM *.sum)"), QStringLiteral("All files (*)"),
            QStringLiteral("Summary documents (*.json *.JSON)"),
            QStringLiteral("DWSIM flowsheets (*.dwxmz *.dwxml)")};
}

QStringList colpath_filters()
{
    return {QStringLiteral("ZORVA Files (*.COL *.col)"), QStringLiteral("All files (*)")};
}

std::unique_ptr<QFileDialog> make_sumpath_chooser(QWidget* parent)
{
    return make_chooser(parent, kSumPathTitle, sumpath_filters(), true);
}

std::unique_ptr<QFileDialog> make_colpath_chooser(QWidget* parent)
{
    return make_chooser(parent, kColPathTitle, colpath_filters(), false);
}

int GET_SUMPATH(std::string& path, QWidget* parent)
{
    return choose(*make_sumpath_chooser(parent), path);
}

int GET_COLPATH(std::string& path, QWidget* parent)
{
    return choose(*make_colpath_chooser(parent), path);
}

} // namespace ui
