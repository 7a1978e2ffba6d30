// The column viewer on the offscreen platform: what it plots from a kept
// conversion, the component chooser, and exports checked against tables
// computed here from the file's own lines.

#include "viewer/columnviewer.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineSeries>
#include <QListWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

using viewer::ColumnViewer;

namespace {

// A kept conversion of an example, wherever the test data keeps it.
QString kept_column(const QString& example)
{
    QDirIterator it(QStringLiteral(TEST_DATA), {QStringLiteral("*.COL")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.contains(example, Qt::CaseInsensitive))
            return p;
    }
    return {};
}

// The value lines of a .COL file, read here field by field: key -> rows of numbers.
std::map<QString, std::vector<std::vector<double>>> value_lines(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    std::map<QString, std::vector<std::vector<double>>> out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (!line.startsWith("CSM_") || eq < 0)
            continue;
        std::vector<double> values;
        for (const QByteArray& field : line.mid(eq + 1).split(','))
            values.push_back(std::strtod(field.trimmed().constData(), nullptr));
        out[QString::fromLatin1(line.left(eq).trimmed())].push_back(values);
    }
    return out;
}

QList<QList<QByteArray>> csv_rows(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QList<QList<QByteArray>> rows;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
            rows.push_back(line.split(','));
    return rows;
}

QList<QLineSeries*> plotted(QChart* chart)
{
    QList<QLineSeries*> out;
    for (QAbstractSeries* s : chart->series())
        if (s->property("role").toString().isEmpty())
            out.push_back(static_cast<QLineSeries*>(s));
    return out;
}

QLineSeries* marker(QChart* chart, const QString& name)
{
    for (QAbstractSeries* s : chart->series())
        if (!s->property("role").toString().isEmpty() && s->name() == name)
            return static_cast<QLineSeries*>(s);
    return nullptr;
}

std::unique_ptr<ColumnViewer> open_viewer(const QString& path)
{
    QString error;
    std::unique_ptr<ColumnViewer> v(ColumnViewer::open(path, nullptr, &error));
    if (v)
        v->setAttribute(Qt::WA_DeleteOnClose, false);
    else
        qWarning("%s", qPrintable(error));
    return v;
}

} // namespace

class TestColumnViewer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void plotsEveryProfileAgainstTheStage_data()
    {
        QTest::addColumn<QString>("example");
        QTest::addColumn<int>("stages");
        QTest::newRow("debutaniser") << QStringLiteral("debutaniser") << 30;
        QTest::newRow("plant") << QStringLiteral("plant") << 24;
    }

    void plotsEveryProfileAgainstTheStage()
    {
        QFETCH(QString, example);
        QFETCH(int, stages);
        const QString path = kept_column(example);
        QVERIFY2(!path.isEmpty(), "no kept conversion of the example");
        auto v = open_viewer(path);
        QVERIFY(v);

        const struct {
            const char* title;
            const char* axis;
            QStringList series;
        } expected[] = {
            {"Temperature", "Temperature (K)", {QStringLiteral("Temperature")}},
            {"Pressure", "Pressure (N/SQM)", {QStringLiteral("Pressure")}},
            {"Molar flows",
             "Molar flow (KMOL/SEC)",
             {QStringLiteral("Liquid"), QStringLiteral("Vapour")}},
            {"Enthalpies",
             "Enthalpy (J/KMOL)",
             {QStringLiteral("Liquid"), QStringLiteral("Vapour")}},
            {"Heat duty", "Duty (WATT)", {QStringLiteral("Duty")}},
            {"Liquid mole fractions",
             "Liquid mole fraction",
             {QStringLiteral("C3"), QStringLiteral("IC4"), QStringLiteral("NC4"),
              QStringLiteral("IC5"), QStringLiteral("NC5"), QStringLiteral("NC6")}},
            {"Vapour mole fractions",
             "Vapour mole fraction",
             {QStringLiteral("C3"), QStringLiteral("IC4"), QStringLiteral("NC4"),
              QStringLiteral("IC5"), QStringLiteral("NC5"), QStringLiteral("NC6")}},
        };
        const QList<QChart*> charts = v->charts();
        QCOMPARE(charts.size(), qsizetype(std::size(expected)));
        for (qsizetype i = 0; i < charts.size(); ++i) {
            QChart* chart = charts[i];
            QCOMPARE(chart->title(), QString::fromLatin1(expected[i].title));
            QCOMPARE(chart->axes(Qt::Horizontal).front()->titleText(),
                     QString::fromLatin1(expected[i].axis));
            auto* stage = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).front());
            QVERIFY(stage);
            QCOMPARE(stage->titleText(), QStringLiteral("Stage"));
            QVERIFY2(stage->isReverse(), "stage 1 belongs at the top");
            QCOMPARE(stage->min(), 1.0);
            QCOMPARE(stage->max(), double(stages));
            QStringList names;
            for (QLineSeries* s : plotted(chart)) {
                names << s->name();
                QCOMPARE(s->count(), stages);
                QCOMPARE(s->at(0).y(), 1.0);
                QCOMPARE(s->at(stages - 1).y(), double(stages));
            }
            QCOMPARE(names, expected[i].series);
            QVERIFY(marker(chart, QStringLiteral("Feeds")));
            QVERIFY(marker(chart, QStringLiteral("Products")));
        }

        // The values are the file's, stage by stage.
        const auto lines = value_lines(path);
        const auto& temp_press = lines.at(QStringLiteral("CSM_StgByStgTempPress"));
        const auto& compositions = lines.at(QStringLiteral("CSM_StageComposition"));
        QLineSeries* temperature = plotted(charts[0]).front();
        QLineSeries* vapour_c3 = plotted(charts[6]).front();
        for (int k = 0; k < stages; ++k) {
            QCOMPARE(temperature->at(k).x(), temp_press[std::size_t(k)][2]);
            QCOMPARE(vapour_c3->at(k).x(), compositions[std::size_t(k) * 6][3]);
        }
        // Every feed and product stage is marked on every chart, and no other.
        for (const auto& [series, key] :
             {std::pair{QStringLiteral("Feeds"), QStringLiteral("CSM_FeedTempPress")},
              std::pair{QStringLiteral("Products"), QStringLiteral("CSM_ProdTempPress")}}) {
            std::set<double> want;
            for (const auto& row : lines.at(key))
                want.insert(row[1]);
            for (QChart* chart : charts) {
                std::set<double> marked;
                for (const QPointF& p : marker(chart, series)->points())
                    marked.insert(p.y());
                QCOMPARE(marked, want);
            }
        }
    }

    void plotsTenComponentsAndTheChosenOthers()
    {
        QString error;
        const QString path = kept_column(QStringLiteral("debutaniser"));
        auto read = colfile::read_column_file(std::filesystem::path(path.toStdString()));
        QVERIFY(read);
        colfile::ColumnFile col = *read.column;
        // Twelve components: the six of the file twice over.
        for (int c = 0; c < 6; ++c)
            col.components.push_back(col.components[std::size_t(c)] + "-2");
        for (auto& s : col.stages) {
            s.x.insert(s.x.end(), s.x.begin(), s.x.end());
            s.y.insert(s.y.end(), s.y.begin(), s.y.end());
        }
        for (auto* list : {&col.feeds, &col.products})
            for (auto& s : *list) {
                s.x.insert(s.x.end(), s.x.begin(), s.x.end());
                s.y.insert(s.y.end(), s.y.begin(), s.y.end());
            }
        ColumnViewer v(col, path);
        QChart* liquid = v.charts()[5];
        QCOMPARE(plotted(liquid).size(), 10);
        QCOMPARE(v.shownComponents(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(plotted(liquid).back()->name(), QStringLiteral("IC5-2"));

        v.componentChooser()->item(11)->setCheckState(Qt::Checked);
        QCOMPARE(plotted(liquid).size(), 11);
        QCOMPARE(plotted(liquid).back()->name(), QStringLiteral("NC6-2"));
        QCOMPARE(plotted(v.charts()[6]).size(), 11);

        v.setShownComponents({2});
        QCOMPARE(plotted(liquid).size(), 1);
        QCOMPARE(plotted(liquid).front()->name(), QStringLiteral("NC4"));
        QCOMPARE(v.componentChooser()->item(0)->checkState(), Qt::Unchecked);
    }

    void exportsTheTablesOfTheFile()
    {
        const QString path = kept_column(QStringLiteral("debutaniser"));
        auto v = open_viewer(path);
        QVERIFY(v);
        QTemporaryDir dir;
        const QString stages_csv = dir.filePath(QStringLiteral("stages.csv"));
        const QString streams_csv = dir.filePath(QStringLiteral("streams.csv"));
        QVERIFY(v->exportStages(stages_csv));
        QVERIFY(v->exportStreams(streams_csv));

        const auto lines = value_lines(path);
        const auto at = [&](const char* key, std::size_t row, std::size_t field) {
            return lines.at(QString::fromLatin1(key))[row][field];
        };
        const auto stage_rows = csv_rows(stages_csv);
        QCOMPARE(stage_rows.size(), 31);
        QCOMPARE(stage_rows[0].join(','),
                 QByteArray("Stage,Temperature (K),Pressure (N/SQM),Liquid flow (KMOL/SEC),"
                            "Vapour flow (KMOL/SEC),Liquid enthalpy (J/KMOL),Vapour enthalpy "
                            "(J/KMOL),Liquid entropy (J/KMOL-K),Vapour entropy (J/KMOL-K),Duty "
                            "(WATT),x C3,x IC4,x NC4,x IC5,x NC5,x NC6,y C3,y IC4,y NC4,y IC5,y "
                            "NC5,y NC6"));
        for (std::size_t k = 0; k < 30; ++k) {
            std::vector<double> want = {double(k + 1),
                                        at("CSM_StgByStgTempPress", k, 2),
                                        at("CSM_StgByStgTempPress", k, 3),
                                        at("CSM_StgByStgLFlowVFlow", k, 2),
                                        at("CSM_StgByStgLFlowVFlow", k, 3),
                                        at("CSM_StgByStgLVEnthalpy", k, 2),
                                        at("CSM_StgByStgLVEnthalpy", k, 3),
                                        at("CSM_StgByStgLVEntropy", k, 2),
                                        at("CSM_StgByStgLVEntropy", k, 3),
                                        at("CSM_HeatDuty", k, 1)};
            for (std::size_t field : {2, 3})
                for (std::size_t c = 0; c < 6; ++c)
                    want.push_back(at("CSM_StageComposition", k * 6 + c, field));
            const auto& row = stage_rows[qsizetype(k) + 1];
            QCOMPARE(row.size(), qsizetype(want.size()));
            for (std::size_t i = 0; i < want.size(); ++i)
                QCOMPARE(std::strtod(row[qsizetype(i)].constData(), nullptr), want[i]);
        }

        const auto stream_rows = csv_rows(streams_csv);
        QCOMPARE(stream_rows.size(), 4);
        const struct {
            const char* kind;
            const char* name;
            const char* prefix;
            std::size_t index;
        } streams[] = {{"Feed", "FEED", "CSM_Feed", 0},
                       {"Product", "LPG", "CSM_Prod", 0},
                       {"Product", "NAPHTHA", "CSM_Prod", 1}};
        for (std::size_t i = 0; i < std::size(streams); ++i) {
            const auto& row = stream_rows[qsizetype(i) + 1];
            const std::string p = streams[i].prefix;
            const auto v2 = [&](const char* key, std::size_t field) {
                return at((p + key).c_str(), streams[i].index, field);
            };
            QCOMPARE(row[0], QByteArray(streams[i].kind));
            QCOMPARE(row[2], QByteArray(streams[i].name));
            const double liquid = v2("LFlowVFlow", 2), vapour = v2("LFlowVFlow", 3);
            QCOMPARE(std::strtod(row[1].constData(), nullptr), v2("TempPress", 0));
            QCOMPARE(std::strtod(row[3].constData(), nullptr), v2("TempPress", 1));
            const std::vector<double> want = {v2("TempPress", 2),
                                              v2("TempPress", 3),
                                              liquid + vapour,
                                              vapour / (liquid + vapour),
                                              liquid,
                                              vapour,
                                              v2("LVEnthalpy", 2),
                                              v2("LVEnthalpy", 3),
                                              v2("LVEntropy", 2),
                                              v2("LVEntropy", 3)};
            for (std::size_t f = 0; f < want.size(); ++f)
                QCOMPARE(std::strtod(row[qsizetype(f) + 4].constData(), nullptr), want[f]);
            const auto& comps = lines.at(QString::fromStdString(p + "Compn"));
            QCOMPARE(std::strtod(row[14].constData(), nullptr), comps[streams[i].index * 6][2]);
            QCOMPARE(std::strtod(row[25].constData(), nullptr), comps[streams[i].index * 6 + 5][3]);
        }
    }

    void savesThePlotsAndCopiesCells()
    {
        auto v = open_viewer(kept_column(QStringLiteral("debutaniser")));
        QVERIFY(v);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("p.png"));
        const QString svg = dir.filePath(QStringLiteral("p.svg"));
        QVERIFY(v->savePlots(png));
        QVERIFY(v->savePlots(svg));
        const QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 600);
        QFile svg_file(svg);
        QVERIFY(svg_file.open(QIODevice::ReadOnly));
        const QByteArray drawing = svg_file.readAll();
        QVERIFY(drawing.contains("<svg"));
        QVERIFY(drawing.contains("Temperature (K)"));
        QVERIFY(!v->savePlots(dir.filePath(QStringLiteral("missing/p.png"))));

        v->tabs()->setCurrentWidget(v->stageTable());
        QTableView* t = v->stageTable();
        const auto index = [t](int r, int c) { return t->model()->index(r, c); };
        t->selectionModel()->select(QItemSelection(index(0, 0), index(1, 1)),
                                    QItemSelectionModel::Select);
        t->selectionModel()->select(index(1, 0), QItemSelectionModel::Deselect);
        v->copySelection();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("1\t%1\n\t%2\n")
                     .arg(index(0, 1).data().toString(), index(1, 1).data().toString()));
    }

    void aDamagedFileOpensNoViewer()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.COL"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(" 4.0 [BRAXE COL Data File Version Number 02/02/1998  10:52:28]\r\n\r\n[DATA]\r\n");
        f.close();
        QString error;
        QVERIFY(!ColumnViewer::open(path, nullptr, &error));
        QCOMPARE(error, QStringLiteral("line 3: expected \"[COUNTERS]\", found \"[DATA]\""));
    }
};

QTEST_MAIN(TestColumnViewer)
#include "tst_columnviewer.moc"
