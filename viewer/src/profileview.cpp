#include "profileview.h"

#include "colfile/tables.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPixmap>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace viewer {

namespace {

using colfile::Stage;

const QString kMarkerRole = QStringLiteral("marker");

// Ten well-told-apart colours; component c is drawn in colour c mod 10 on both
// composition charts.
QColor component_colour(int c)
{
    static const QRgb colours[] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                   0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};
    return QColor(colours[c % 10]);
}

QFont small_font(QFont f, qreal points)
{
    f.setPointSizeF(points);
    return f;
}

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

QString with_unit(const QString& name, const std::string& label)
{
    const std::string unit = colfile::unit_text(label);
    return unit.empty() ? name : QStringLiteral("%1 (%2)").arg(name, text(unit));
}

struct Curve {
    QString name;
    std::function<double(const Stage&)> value;
    QColor colour = {};
};

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v)
    {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // A little room on both sides; a flat or empty profile gets a range around it.
    std::pair<double, double> padded() const
    {
        if (!(lo <= hi))
            return {0.0, 1.0};
        if (lo == hi) {
            const double d = lo == 0 ? 1.0 : std::abs(lo) * 0.05;
            return {lo - d, hi + d};
        }
        const double d = (hi - lo) * 0.04;
        return {lo - d, hi + d};
    }
};

// A step of 1, 2, 2.5 or 5 times a power of ten near `span` / `parts`.
double nice_step(double span, double parts)
{
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

double nice_step(int stages)
{
    for (double step : {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0})
        if (stages / step <= 12)
            return step;
    return 100.0;
}

QValueAxis* stage_axis(int stages)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(QStringLiteral("Stage"));
    axis->setReverse(true); // stage 1 at the top
    axis->setLabelFormat(QStringLiteral("%d"));
    if (stages <= 1) {
        axis->setRange(0.5, 1.5);
        axis->setTickCount(3);
    } else {
        axis->setRange(1, stages);
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(1);
        axis->setTickInterval(nice_step(stages));
    }
    return axis;
}

// Removes every series but the stage markers, then plots `curves`.
void plot(QChart* chart, const colfile::ColumnFile& col, const QList<Curve>& curves,
          bool fractions = false)
{
    const auto axes_x = chart->axes(Qt::Horizontal);
    const auto axes_y = chart->axes(Qt::Vertical);
    Range range;
    QList<QLineSeries*> markers;
    for (QAbstractSeries* s : chart->series()) {
        if (s->property("role").toString() == kMarkerRole) {
            markers.push_back(static_cast<QLineSeries*>(s));
            continue;
        }
        chart->removeSeries(s);
        delete s;
    }
    for (const Curve& c : curves) {
        QList<QPointF> points;
        points.reserve(qsizetype(col.stages.size()));
        int k = 0;
        for (const Stage& s : col.stages) {
            ++k;
            const double v = c.value(s);
            range.add(v);
            if (std::isfinite(v))
                points.append(QPointF(v, k));
        }
        auto* series = new QLineSeries;
        series->setName(c.name);
        series->replace(points);
        chart->addSeries(series);
        if (c.colour.isValid()) {
            QPen pen(c.colour);
            pen.setWidthF(2);
            series->setPen(pen);
        }
        series->attachAxis(axes_x.front());
        series->attachAxis(axes_y.front());
    }
    auto* x = static_cast<QValueAxis*>(axes_x.front());
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0); // ticks at whole multiples of the step: no rounding residue in labels
    if (fractions && (!(range.lo <= range.hi) || (range.lo >= 0 && range.hi <= 1))) {
        // Mole fractions in the whole of 0 to 1, as they are always read.
        x->setRange(0, 1);
        x->setTickInterval(0.25);
    } else {
        // Few ticks: the labels of a narrow chart must not run into each other.
        const auto [lo, hi] = range.padded();
        const double step = nice_step(hi - lo, 1.6);
        x->setRange(std::floor(lo / step) * step, std::ceil(hi / step) * step);
        x->setTickInterval(step);
    }
    const double lo = x->min(), hi = x->max();
    // One line across the plot per marked stage. The series runs back and forth
    // between the stages, turning outside the visible range, where the plot
    // area clips the turns away.
    const double margin = (hi - lo) * 0.5;
    for (QLineSeries* m : markers) {
        QList<QPointF> points;
        const QVariantList stages = m->property("stages").toList();
        for (qsizetype i = 0; i < stages.size(); ++i) {
            const double stage = stages[i].toDouble();
            const bool forth = i % 2 == 0;
            points.append(QPointF(forth ? lo - margin : hi + margin, stage));
            points.append(QPointF(forth ? hi + margin : lo - margin, stage));
        }
        m->replace(points);
    }
}

QChart* make_chart(const QString& title, const QString& axis_title, const colfile::ColumnFile& col)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    auto* x = new QValueAxis;
    x->setTitleText(axis_title);
    x->setLabelFormat(QStringLiteral("%.3g"));
    x->setLabelsFont(small_font(x->labelsFont(), 7.5));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(stage_axis(int(col.stages.size())), Qt::AlignLeft);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(small_font(chart->legend()->font(), 7.5));
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setDropShadowEnabled(false);

    // Feed and product stages: dashed lines across the chart, one series for
    // the feeds and one for the products.
    const auto mark = [&](const std::vector<colfile::Stream>& streams, const QString& kind,
                          const QColor& colour) {
        if (streams.empty())
            return;
        QVariantList stages;
        for (const auto& s : streams)
            stages.push_back(s.stage);
        auto* line = new QLineSeries;
        line->setName(kind);
        line->setProperty("role", kMarkerRole);
        line->setProperty("stages", stages);
        QPen pen(colour);
        pen.setStyle(Qt::DashLine);
        pen.setWidthF(1.2);
        line->setPen(pen);
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(chart->axes(Qt::Vertical).front());
        for (QLegendMarker* m : chart->legend()->markers(line))
            m->setVisible(false);
    };
    mark(col.feeds, QStringLiteral("Feeds"), QColor(0x2e, 0x8b, 0x57));
    mark(col.products, QStringLiteral("Products"), QColor(0xb2, 0x22, 0x22));
    return chart;
}

QString markers_caption(const colfile::ColumnFile& col)
{
    const auto list = [](const std::vector<colfile::Stream>& streams) {
        QStringList parts;
        for (const auto& s : streams)
            parts << QStringLiteral("%1 on stage %2").arg(text(s.name)).arg(s.stage);
        return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
    };
    return QStringLiteral("<span style='color:#2e8b57'>- - Feeds:</span> %1 &nbsp; "
                          "<span style='color:#b22222'>- - Products:</span> %2")
        .arg(list(col.feeds).toHtmlEscaped(), list(col.products).toHtmlEscaped());
}

} // namespace

ProfileView::ProfileView(const colfile::ColumnFile& column, QWidget* parent)
    : QWidget(parent), column_(column)
{
    const colfile::UnitLabels& u = column.units;
    struct Spec {
        QString title, axis;
        QList<Curve> curves;
    };
    const QList<Spec> specs = {
        {QStringLiteral("Temperature"),
         with_unit(QStringLiteral("Temperature"), u.temp),
         {{QStringLiteral("Temperature"), [](const Stage& s) { return s.temp; }}}},
        {QStringLiteral("Pressure"),
         with_unit(QStringLiteral("Pressure"), u.pres),
         {{QStringLiteral("Pressure"), [](const Stage& s) { return s.pres; }}}},
        {QStringLiteral("Molar flows"),
         with_unit(QStringLiteral("Molar flow"), u.flow),
         {{QStringLiteral("Liquid"), [](const Stage& s) { return s.liq_flow; }},
          {QStringLiteral("Vapour"), [](const Stage& s) { return s.vap_flow; }}}},
        {QStringLiteral("Enthalpies"),
         with_unit(QStringLiteral("Enthalpy"), u.enth),
         {{QStringLiteral("Liquid"), [](const Stage& s) { return s.liq_enth; }},
          {QStringLiteral("Vapour"), [](const Stage& s) { return s.vap_enth; }}}},
        {QStringLiteral("Heat duty"),
         with_unit(QStringLiteral("Duty"), u.heat),
         {{QStringLiteral("Duty"), [](const Stage& s) { return s.duty; }}}},
    };

    chart_area_ = new QWidget;
    chart_area_->setObjectName(QStringLiteral("chartArea"));
    auto* rows = new QVBoxLayout(chart_area_);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    auto* caption = new QLabel(markers_caption(column));
    caption->setObjectName(QStringLiteral("markerCaption"));
    caption->setWordWrap(true);
    rows->addWidget(caption);
    rows->addLayout(top, 1);
    rows->addLayout(bottom, 1);
    // Four profiles above; the duty and the two composition charts below, the
    // latter wider for their lists of components.
    const auto add_view = [&](QChart* chart, int stretch) {
        auto* view = new QChartView(chart);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(250, 330);
        const int i = int(views_.size());
        (i < 4 ? top : bottom)->addWidget(view, stretch);
        views_.push_back(view);
    };
    for (const Spec& spec : specs) {
        QChart* chart = make_chart(spec.title, spec.axis, column);
        plot(chart, column, spec.curves);
        add_view(chart, 2);
    }
    liquid_ = make_chart(QStringLiteral("Liquid mole fractions"),
                         QStringLiteral("Liquid mole fraction"), column);
    vapour_ = make_chart(QStringLiteral("Vapour mole fractions"),
                         QStringLiteral("Vapour mole fraction"), column);
    for (QChart* c : {liquid_, vapour_}) {
        // A name a line beside the plot: ten names do not fit below it.
        c->legend()->setAlignment(Qt::AlignRight);
        add_view(c, 3);
    }

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(chart_area_);

    auto* side = new QWidget;
    auto* side_layout = new QVBoxLayout(side);
    side->setMaximumWidth(240);
    auto* label = new QLabel(QStringLiteral("Components &plotted:"));
    chooser_ = new QListWidget;
    chooser_->setObjectName(QStringLiteral("componentChooser"));
    label->setBuddy(chooser_);
    side_layout->addWidget(label);
    side_layout->addWidget(chooser_);
    for (std::size_t c = 0; c < column.components.size(); ++c) {
        auto* item = new QListWidgetItem(text(column.components[c]), chooser_);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(int(c) < kDefaultComponents ? Qt::Checked : Qt::Unchecked);
    }
    connect(chooser_, &QListWidget::itemChanged, this, [this] { plotCompositions(); });

    auto* splitter = new QSplitter;
    splitter->addWidget(scroll);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({1000, 160});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    plotCompositions();
}

QList<QChart*> ProfileView::charts() const
{
    QList<QChart*> out;
    for (QChartView* v : views_)
        out.push_back(v->chart());
    return out;
}

QList<int> ProfileView::shownComponents() const
{
    QList<int> out;
    for (int i = 0; i < chooser_->count(); ++i)
        if (chooser_->item(i)->checkState() == Qt::Checked)
            out.push_back(i);
    return out;
}

void ProfileView::setShownComponents(const QList<int>& positions)
{
    {
        const QSignalBlocker block(chooser_);
        for (int i = 0; i < chooser_->count(); ++i)
            chooser_->item(i)->setCheckState(positions.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    plotCompositions();
}

void ProfileView::plotCompositions()
{
    QList<Curve> liquid, vapour;
    for (int c : shownComponents()) {
        const QString name = text(column_.components[std::size_t(c)]);
        const QColor colour = component_colour(c);
        liquid.push_back({name, [c](const Stage& s) { return s.x[std::size_t(c)]; }, colour});
        vapour.push_back({name, [c](const Stage& s) { return s.y[std::size_t(c)]; }, colour});
    }
    {
        // The chooser shows each plotted component's colour.
        const QSignalBlocker block(chooser_);
        for (int i = 0; i < chooser_->count(); ++i) {
            QPixmap swatch(10, 10);
            swatch.fill(chooser_->item(i)->checkState() == Qt::Checked ? component_colour(i)
                                                                       : QColor(Qt::transparent));
            chooser_->item(i)->setIcon(QIcon(swatch));
        }
    }
    plot(liquid_, column_, liquid, true);
    plot(vapour_, column_, vapour, true);
}

} // namespace viewer
