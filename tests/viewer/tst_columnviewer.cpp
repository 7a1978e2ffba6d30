// The column viewer on the offscreen platform: what it plots from a kept
// conversion, the component chooser, and exports checked against tables
// computed here from the file's own lines.

#include "test_support.h"

#include "colfile/tables.h"
#include "viewer/axis.h"
#include "viewer/columnviewer.h"
#include "viewer/plotwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#ifdef TESSALINE_HAVE_SVG
#include <QSvgRenderer>
#endif

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

using viewer::ColumnViewer;
using viewer::PlotWidget;

namespace {

// The kept conversion of an example.
QString kept_column(const QString& example)
{
    return QString::fromStdString(tsupport::utf8(tsupport::kept_conversion(example.toStdString())));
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

const QList<viewer::Series>& plotted(PlotWidget* chart)
{
    return chart->content().series;
}

// The debutaniser's column with its six components `rounds` times over, named
// NAME-2, NAME-3 ... after the first round.
colfile::ColumnFile widened(const QString& path, int rounds)
{
    auto read = colfile::read_column_file(std::filesystem::path(path.toStdString()));
    colfile::ColumnFile col = *read.column;
    const std::size_t n = col.components.size();
    for (int r = 2; r <= rounds; ++r)
        for (std::size_t c = 0; c < n; ++c)
            col.components.push_back(col.components[c] + "-" + std::to_string(r));
    const auto widen = [&](std::vector<double>& v) {
        const std::vector<double> one(v.begin(), v.begin() + std::ptrdiff_t(n));
        for (int r = 2; r <= rounds; ++r)
            v.insert(v.end(), one.begin(), one.end());
    };
    for (auto& s : col.stages) {
        widen(s.x);
        widen(s.y);
    }
    for (auto* list : {&col.feeds, &col.products})
        for (auto& s : *list) {
            widen(s.x);
            widen(s.y);
        }
    return col;
}

// The stage a pointer at the top (bottom) edge of the plot is told about.
QString stage_at(PlotWidget* chart, bool top)
{
    const QRectF plot = chart->plotArea();
    const QString text =
        chart->hoverText(QPointF(plot.center().x(), top ? plot.top() + 1 : plot.bottom() - 1));
    return text.section(QLatin1Char('\n'), 0, 0);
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

        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        const struct {
            const char* title;
            const char* axis;
            QStringList series;
        } expected[] = {
            {"Temperature", "Temperature (K)", {QStringLiteral("Temperature")}},
            {"Pressure", "Pressure (MPa)", {QStringLiteral("Pressure")}},
            {"Molar flows",
             "Molar flow (KMOL/SEC)",
             {QStringLiteral("Liquid"), QStringLiteral("Vapour")}},
            {"Enthalpies",
             "Enthalpy (MJ/kmol)",
             {QStringLiteral("Liquid"), QStringLiteral("Vapour")}},
            {"Heat duty", "Duty (MW)", {QStringLiteral("Heat duty")}},
            {"Liquid mole fractions",
             "Liquid mole fraction",
             {QStringLiteral("C3"), QStringLiteral("IC4"), QStringLiteral("NC4"),
              QStringLiteral("IC5"), QStringLiteral("NC5"), QStringLiteral("NC6")}},
            {"Vapour mole fractions",
             "Vapour mole fraction",
             {QStringLiteral("C3"), QStringLiteral("IC4"), QStringLiteral("NC4"),
              QStringLiteral("IC5"), QStringLiteral("NC5"), QStringLiteral("NC6")}},
        };
        const QList<PlotWidget*> charts = v->charts();
        QCOMPARE(charts.size(), qsizetype(std::size(expected)));
        const auto lines = value_lines(path);
        std::set<int> feeds, products;
        for (const auto& row : lines.at(QStringLiteral("CSM_FeedTempPress")))
            feeds.insert(int(row[1]));
        for (const auto& row : lines.at(QStringLiteral("CSM_ProdTempPress")))
            products.insert(int(row[1]));
        for (qsizetype i = 0; i < charts.size(); ++i) {
            PlotWidget* chart = charts[i];
            QCOMPARE(chart->content().title, QString::fromLatin1(expected[i].title));
            if (i != 2 || example != QStringLiteral("plant"))
                QCOMPARE(chart->valueAxisTitle(), QString::fromLatin1(expected[i].axis));
            QCOMPARE(chart->content().stages, stages);
            QCOMPARE(stage_at(chart, true), QStringLiteral("Stage 1"));
            QCOMPARE(stage_at(chart, false), QStringLiteral("Stage %1").arg(stages));
            QStringList names;
            for (const viewer::Series& s : plotted(chart)) {
                names << s.name;
                QCOMPARE(s.values.size(), std::size_t(stages));
            }
            QCOMPARE(names, expected[i].series);
            // Every feed and product stage is marked on every chart, and no other.
            QCOMPARE(std::set<int>(chart->content().feed_stages.begin(),
                                   chart->content().feed_stages.end()),
                     feeds);
            QCOMPARE(std::set<int>(chart->content().product_stages.begin(),
                                   chart->content().product_stages.end()),
                     products);
        }

        // The values are the file's, stage by stage.
        const auto& temp_press = lines.at(QStringLiteral("CSM_StgByStgTempPress"));
        const auto& compositions = lines.at(QStringLiteral("CSM_StageComposition"));
        const viewer::Series& temperature = plotted(charts[0]).front();
        const viewer::Series& vapour_c3 = plotted(charts[6]).front();
        for (int k = 0; k < stages; ++k) {
            QCOMPARE(temperature.values[std::size_t(k)], temp_press[std::size_t(k)][2]);
            QCOMPARE(vapour_c3.values[std::size_t(k)], compositions[std::size_t(k) * 6][3]);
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
        PlotWidget* liquid = v.charts()[5];
        QCOMPARE(plotted(liquid).size(), 10);
        QCOMPARE(v.shownComponents(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(plotted(liquid).back().name, QStringLiteral("IC5-2"));

        v.componentChooser()->item(11)->setCheckState(Qt::Checked);
        QCOMPARE(plotted(liquid).size(), 11);
        QCOMPARE(plotted(liquid).back().name, QStringLiteral("NC6-2"));
        QCOMPARE(plotted(v.charts()[6]).size(), 11);

        v.setShownComponents({2});
        QCOMPARE(plotted(liquid).size(), 1);
        QCOMPARE(plotted(liquid).front().name, QStringLiteral("NC4"));
        QCOMPARE(v.componentChooser()->item(0)->checkState(), Qt::Unchecked);

        // Select all and none, by their buttons.
        v.findChild<QPushButton*>(QStringLiteral("selectAllComponents"))->click();
        QCOMPARE(plotted(liquid).size(), 12);
        QCOMPARE(v.shownComponents().size(), 12);
        v.findChild<QPushButton*>(QStringLiteral("selectNoComponents"))->click();
        QCOMPARE(plotted(liquid).size(), 0);
        QCOMPARE(v.shownComponents(), QList<int>{});
    }

    // Stage 1 stays at the top of every chart whatever the user ticks, unticks
    // or resizes; and the pointer is told the value there.
    void stageOneStaysAtTheTop()
    {
        const QString path = kept_column(QStringLiteral("debutaniser"));
        auto v = open_viewer(path);
        QVERIFY(v);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        const int stages = int(v->column().stages.size());
        const auto check = [&](const char* when) {
            for (PlotWidget* chart : v->charts()) {
                QVERIFY2(stage_at(chart, true) == QStringLiteral("Stage 1"), when);
                QVERIFY2(stage_at(chart, false) == QStringLiteral("Stage %1").arg(stages), when);
            }
        };
        check("opened");
        v->componentChooser()->item(1)->setCheckState(Qt::Unchecked);
        QApplication::processEvents();
        check("after unticking");
        v->componentChooser()->item(1)->setCheckState(Qt::Checked);
        check("after ticking again");
        v->resize(v->size() - QSize(200, 100));
        QApplication::processEvents();
        check("after resizing");

        // The pointer at the top of the liquid chart reads stage 1's values.
        PlotWidget* liquid = v->charts()[5];
        const QRectF plot = liquid->plotArea();
        const QStringList told =
            liquid->hoverText(QPointF(plot.center().x(), plot.top() + 1)).split(QLatin1Char('\n'));
        const auto compositions = value_lines(path).at(QStringLiteral("CSM_StageComposition"));
        QCOMPARE(told.value(1), QStringLiteral("C3: %1").arg(QString::fromStdString(
                                    colfile::number_text(compositions[0][2]))));
        QCOMPARE(liquid->hoverText(QPointF(plot.left() - 30, plot.top() + 1)), QString());
    }

    // At the size the window opens with, every tick label is whole, inside its
    // chart, clear of the other labels, and a plain number.
    void tickLabelsAreWholeAndApart_data()
    {
        QTest::addColumn<double>("scale"); // of every pressure, flow, enthalpy and duty
        QTest::newRow("as converted") << 1.0;
        QTest::newRow("large numbers") << 7.3;
        QTest::newRow("small numbers") << 1e-5;
    }

    void tickLabelsAreWholeAndApart()
    {
        QFETCH(double, scale);
        const QString path = kept_column(QStringLiteral("debutaniser"));
        colfile::ColumnFile col = widened(path, 5);
        for (auto& s : col.stages)
            for (double* v : {&s.pres, &s.liq_flow, &s.vap_flow, &s.liq_enth, &s.vap_enth, &s.duty})
                *v *= scale;
        ColumnViewer v(col, path);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        for (PlotWidget* chart : v.charts()) {
            const auto labels = chart->tickLabels();
            QVERIFY(labels.size() >= 4);
            const QFontMetricsF fm(chart->font());
            for (qsizetype i = 0; i < labels.size(); ++i) {
                const auto& a = labels[i];
                QVERIFY2(QRectF(chart->rect()).contains(a.rect), qPrintable(a.text));
                bool number = false;
                a.text.toDouble(&number);
                QVERIFY2(number && !a.text.contains(QLatin1Char('e')), qPrintable(a.text));
                for (qsizetype j = i + 1; j < labels.size(); ++j)
                    QVERIFY2(!a.rect.intersects(labels[j].rect),
                             qPrintable(a.text + QStringLiteral(" / ") + labels[j].text));
            }
            // The value labels of one axis differ from each other.
            QStringList values;
            for (const auto& a : labels)
                if (a.rect.top() > chart->plotArea().bottom())
                    values << a.text;
            QCOMPARE(QSet<QString>(values.begin(), values.end()).size(), values.size());
        }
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

    // File > Export, once the file is chosen: the status bar confirms what was
    // written where; a file that cannot be written gets a message and no
    // confirmation.
    void exportConfirmsOrWarns()
    {
        auto v = open_viewer(kept_column(QStringLiteral("debutaniser")));
        QVERIFY(v);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("stages.csv"));
        QVERIFY(v->exportTableTo(true, file));
        QCOMPARE(v->statusBar()->currentMessage(),
                 QStringLiteral("Stage table exported to %1").arg(QDir::toNativeSeparators(file)));
        QVERIFY(QFileInfo(file).size() > 0);

        v->statusBar()->clearMessage();
        const QString nowhere = dir.filePath(QStringLiteral("no-such-folder/streams.csv"));
        QString told;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text();
                box->close();
            }
        });
        QVERIFY(!v->exportTableTo(false, nowhere));
        QCOMPARE(told,
                 QStringLiteral("%1 could not be written.").arg(QDir::toNativeSeparators(nowhere)));
        QCOMPARE(v->statusBar()->currentMessage(), QString());
    }

    void savesThePlotsAndCopiesCells()
    {
        const QString path = kept_column(QStringLiteral("debutaniser"));
        auto v = open_viewer(path);
        QVERIFY(v);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("p.png"));
        QVERIFY(v->savePlots(png));
        const QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 600);
        QVERIFY(!v->savePlots(dir.filePath(QStringLiteral("missing/p.png"))));

        v->tabs()->setCurrentWidget(v->stageTable());
        QTableView* t = v->stageTable();
        const auto index = [t](int r, int c) { return t->model()->index(r, c); };
        t->selectionModel()->select(QItemSelection(index(0, 0), index(1, 1)),
                                    QItemSelectionModel::Select);
        t->selectionModel()->select(index(1, 0), QItemSelectionModel::Deselect);
        v->copySelection();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Stage\tTemperature (K)\n1\t%1\n\t%2\n")
                     .arg(index(0, 1).data().toString(), index(1, 1).data().toString()));
    }

    // The saved picture names the file and the column, and each chart stays
    // inside its own place: the strip between two neighbouring charts is
    // blank, in the PNG and in the SVG drawing alike.
    void savedPicturesKeepEachChartInItsPlace()
    {
        const QString path = kept_column(QStringLiteral("debutaniser"));
        auto v = open_viewer(path);
        QVERIFY(v);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QTemporaryDir dir;
        QList<QImage> pictures;
        const QString png = dir.filePath(QStringLiteral("p.png"));
        QVERIFY(v->savePlots(png));
        pictures << QImage(png).convertToFormat(QImage::Format_RGB32);
#ifdef TESSALINE_HAVE_SVG
        QVERIFY(ColumnViewer::canSaveSvg());
        const QString svg = dir.filePath(QStringLiteral("p.svg"));
        QVERIFY(v->savePlots(svg));
        QFile svg_file(svg);
        QVERIFY(svg_file.open(QIODevice::ReadOnly));
        const QByteArray drawing = svg_file.readAll();
        QVERIFY(drawing.contains("Column DEBUT, from"));
        QVERIFY(drawing.contains("Temperature (K)"));
        QSvgRenderer renderer(drawing);
        QVERIFY(renderer.isValid());
        QImage rendered(pictures.front().size(), QImage::Format_RGB32);
        rendered.fill(Qt::white);
        {
            QPainter p(&rendered);
            renderer.render(&p);
        }
        pictures << rendered;
#endif
        // Where the first two charts meet, in the picture's pixels: the heading
        // moves everything down by the same amount in both pictures.
        const QList<PlotWidget*> charts = v->charts();
        QWidget* area = charts[0]->parentWidget();
        const QRect a = QRect(charts[0]->mapTo(area, QPoint(0, 0)), charts[0]->size());
        const QRect b = QRect(charts[1]->mapTo(area, QPoint(0, 0)), charts[1]->size());
        QVERIFY(b.left() - a.right() >= 3);
        const int shift = pictures.front().height() - area->height();
        for (const QImage& picture : pictures) {
            for (int y = a.top(); y <= a.bottom(); ++y)
                for (int x = a.right() + 1; x < b.left(); ++x)
                    QVERIFY2(picture.pixelColor(x, y + shift).lightness() > 250,
                             qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
        }
    }

    // Thirty components are thirty different lines, and all of them are named
    // in the legend.
    void manyComponentsStayApart()
    {
        QList<viewer::SeriesStyle> seen;
        for (int c = 0; c < 30; ++c) {
            const viewer::SeriesStyle s = viewer::component_style(c);
            QVERIFY2(!seen.contains(s), qPrintable(QString::number(c)));
            seen << s;
        }
        const QString path = kept_column(QStringLiteral("debutaniser"));
        ColumnViewer v(widened(path, 5), path);
        v.findChild<QPushButton*>(QStringLiteral("selectAllComponents"))->click();
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        PlotWidget* liquid = v.charts()[5];
        QCOMPARE(plotted(liquid).size(), 30);
        // One legend below both composition charts names every component
        // whole, in its line's style, each entry inside the legend.
        auto* legend = v.findChild<viewer::LegendWidget*>(QStringLiteral("compositionLegend"));
        QVERIFY(legend);
        QCOMPARE(legend->series().size(), 30);
        const QRectF inside(QPointF(0, 0), QSizeF(legend->size()));
        for (qsizetype c = 0; c < 30; ++c) {
            QCOMPARE(legend->series()[c].name, plotted(liquid)[c].name);
            QCOMPARE(legend->series()[c].style, viewer::component_style(int(c)));
            QVERIFY(inside.contains(legend->entries(inside)[c]));
        }
        QVERIFY(legend->height() >= legend->neededHeight(legend->width()));
    }

    void valueAxes_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<bool>("withZero");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("title");
        QTest::newRow("flows from zero")
            << 0.02 << 0.35 << true << QStringLiteral("KMOL/SEC") << QStringLiteral("0.0")
            << QStringLiteral("0.4") << QStringLiteral("Q (KMOL/SEC)");
        QTest::newRow("small flows")
            << 0.0001 << 0.0042 << true << QStringLiteral("KMOL/SEC") << QStringLiteral("0")
            << QStringLiteral("5") << QStringLiteral("Q (mol/s)");
        QTest::newRow("pressures")
            << 1.9e6 << 2.1e6 << false << QStringLiteral("N/SQM") << QStringLiteral("1.90")
            << QStringLiteral("2.10") << QStringLiteral("Q (MPa)");
        QTest::newRow("duties both ways")
            << -2.1e7 << 2.5e7 << true << QStringLiteral("WATT") << QStringLiteral("-40")
            << QStringLiteral("40") << QStringLiteral("Q (MW)");
        QTest::newRow("unit without prefixes")
            << 7.25e5 << 7.5e5 << false << QStringLiteral("BTU/HR") << QStringLiteral("725")
            << QStringLiteral("750") << QStringLiteral("Q (×10³ BTU/HR)");
        QTest::newRow("temperatures")
            << 320.0 << 410.0 << false << QStringLiteral("K  ") << QStringLiteral("320")
            << QStringLiteral("420") << QStringLiteral("Q (K)");
        QTest::newRow("flat") << 5.0 << 5.0 << false << QString() << QStringLiteral("4.6")
                              << QStringLiteral("5.4") << QStringLiteral("Q");
        QTest::newRow("no values")
            << qInf() << -qInf() << true << QString() << QStringLiteral("0.0")
            << QStringLiteral("1.0") << QStringLiteral("Q");
    }

    void valueAxes()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(bool, withZero);
        QFETCH(QString, unit);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, title);
        const viewer::ValueAxis a = viewer::value_axis(lo, hi, 6, withZero);
        QVERIFY(a.ticks.size() >= 2 && a.ticks.size() <= 6);
        if (std::isfinite(lo) && lo <= hi) {
            QVERIFY(a.lo <= lo && a.hi >= hi);
        }
        if (withZero)
            QVERIFY(a.lo <= 0 && a.hi >= 0);
        QCOMPARE(a.label(a.ticks.front()), first);
        QCOMPARE(a.label(a.ticks.back()), last);
        QCOMPARE(viewer::axis_title(QStringLiteral("Q"), unit, a.exponent), title);
    }

    void stageTicksNameBothEnds_data()
    {
        QTest::addColumn<int>("stages");
        QTest::addColumn<int>("room");
        QTest::addColumn<QList<int>>("ticks");
        QTest::newRow("one stage") << 1 << 10 << QList<int>{1};
        QTest::newRow("every stage") << 5 << 10 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("thirty-one") << 31 << 10 << QList<int>{1, 5, 10, 15, 20, 25, 31};
        QTest::newRow("last close to a step") << 21 << 6 << QList<int>{1, 5, 10, 15, 21};
        QTest::newRow("three hundred") << 300 << 12 << QList<int>{1, 50, 100, 150, 200, 250, 300};
    }

    void stageTicksNameBothEnds()
    {
        QFETCH(int, stages);
        QFETCH(int, room);
        QFETCH(QList<int>, ticks);
        const std::vector<int> got = viewer::stage_ticks(stages, room);
        QCOMPARE(QList<int>(got.begin(), got.end()), ticks);
    }

    // The menus come first for Alt: File and Edit have letters no tab takes.
    void menusOwnTheirMnemonics()
    {
        auto v = open_viewer(kept_column(QStringLiteral("debutaniser")));
        QVERIFY(v);
        QStringList letters;
        const auto letter = [](const QString& text) {
            const qsizetype i = text.indexOf(QLatin1Char('&'));
            return i < 0 ? QString() : text.mid(i + 1, 1).toLower();
        };
        const QList<QAction*> menus = v->menuBar()->actions();
        QCOMPARE(menus.front()->text(), QStringLiteral("&File"));
        for (QAction* m : menus)
            letters << letter(m->text());
        for (int i = 0; i < v->tabs()->count(); ++i)
            letters << letter(v->tabs()->tabText(i));
        QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
    }

    // The tables show each header whole, or in full as its tooltip.
    void headersAreWhole()
    {
        auto v = open_viewer(kept_column(QStringLiteral("debutaniser")));
        QVERIFY(v);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        for (QTableView* t : {v->stageTable(), v->streamTable()}) {
            const QFontMetrics fm(t->horizontalHeader()->font());
            for (int c = 0; c < t->model()->columnCount(); ++c) {
                const QString h = t->model()->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(t->horizontalHeader()->sectionSize(c) > fm.horizontalAdvance(h),
                         qPrintable(h));
                QCOMPARE(t->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(), h);
            }
        }
    }

    // On a 1280 x 800 screen the window opens inside it with every chart and
    // legend in view, no scrolling. Runs as its own test on such a screen.
    void fitsTheScreen_data()
    {
        QTest::addColumn<int>("rounds"); // of the six components; beyond one, all plotted
        QTest::newRow("as opened") << 1;
        QTest::newRow("thirty components, all plotted") << 5;
    }
    void fitsTheScreen()
    {
        if (QGuiApplication::primaryScreen()->size() != QSize(1280, 800))
            QSKIP("run by tst_columnviewer_1280x800 on a 1280 x 800 screen");
        QFETCH(int, rounds);
        const QString path = kept_column(QStringLiteral("debutaniser"));
        auto v = std::make_unique<ColumnViewer>(widened(path, rounds), path);
        if (rounds > 1)
            v->findChild<QPushButton*>(QStringLiteral("selectAllComponents"))->click();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QApplication::processEvents();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(v->width() <= screen.width() && v->height() + 30 <= screen.height());
        auto* scroll = v->findChild<QScrollArea*>(QStringLiteral("chartScroll"));
        QVERIFY(scroll);
        QList<QWidget*> parts;
        for (PlotWidget* chart : v->charts())
            parts << chart;
        parts << v->findChild<viewer::LegendWidget*>(QStringLiteral("compositionLegend"));
        for (QWidget* part : parts) {
            const QRect in_view(part->mapTo(scroll->viewport(), QPoint(0, 0)), part->size());
            QVERIFY2(scroll->viewport()->rect().contains(in_view), qPrintable(part->objectName()));
        }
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
