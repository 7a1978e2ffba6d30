#include "app/datafolder.h"

#include "simdata/paths.h"

#include <QDir>
#include <QSettings>

namespace app {

namespace {

const QString kKey = QStringLiteral("datafiles/folder");

} // namespace

std::string remembered_datdir(const std::string& current)
{
    if (simdata::holds_data_files(current))
        return current;
    const std::string kept = QSettings().value(kKey).toString().toStdString();
    return !kept.empty() && simdata::holds_data_files(kept) ? kept : current;
}

void remember_datdir(const std::string& datdir)
{
    if (!simdata::holds_data_files(datdir))
        return;
    const QString whole = QDir::toNativeSeparators(
        QDir(QString::fromStdString(simdata::without_trailing_blanks(datdir))).absolutePath());
    QSettings settings;
    if (settings.value(kKey).toString() != whole)
        settings.setValue(kKey, whole);
}

} // namespace app
