#include "app/mainwindow.h"

#include "app/conversiondata.h"
#include "app/convert.h"
#include "app/qtconversionui.h"

#include "colfile/colfile.h"
#include "resources/images.h"
#include "simdata/simdata.h"
#include "ui/aboutbox.h"
#include "ui/helpwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

constexpr QSize kWindowSize(400, 260);

// The window's background: the logo in the middle of a white area.
class LogoView final : public QWidget {
  public:
    explicit LogoView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("logo"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal dpr = devicePixelRatioF();
        if (logo_.isNull() || !qFuzzyCompare(logo_.devicePixelRatio(), dpr))
            logo_ = resources::LOGO(dpr);
        QPainter p(this);
        const QSize size = resources::kLogoSize;
        p.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), logo_);
    }

  private:
    QPixmap logo_;
};

QToolButton* flat_button(QToolBar* bar, const QIcon& icon, QSize size, const QString& tip)
{
    auto* b = new QToolButton(bar);
    b->setAutoRaise(true);
    b->setIcon(icon);
    b->setIconSize(size);
    b->setToolTip(tip);
    bar->addWidget(b);
    return b;
}

} // namespace

MainWindow::MainWindow(ConversionData& conversion, std::string& datdir, ConversionUi* ui,
                       QWidget* parent)
    : QMainWindow(parent), data_(conversion), datdir_(datdir)
{
    if (ui == nullptr) {
        own_ui_ = std::make_unique<QtConversionUi>(this);
        ui = own_ui_.get();
    }
    ui_ = ui;

    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Kelvask - Tessaline"));
    resize(kWindowSize);
    setWindowIcon(resources::PROG_ICON());

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    convert_ = file->addAction(QStringLiteral("&Convert"));
    convert_->setObjectName(QStringLiteral("convert"));
    convert_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addSeparator();
    exit_ = file->addAction(QStringLiteral("E&xit"));
    exit_->setObjectName(QStringLiteral("exit"));
    exit_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    contents_ = help->addAction(QStringLiteral("&Contents"));
    contents_->setObjectName(QStringLiteral("contents"));
    contents_->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator();
    about_ = help->addAction(QStringLiteral("&About"));
    about_->setObjectName(QStringLiteral("about"));

    QToolBar* bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setEnabled(false);
    convert_button_ = flat_button(bar, resources::TBC1_UP(), resources::kConvertButtonSize,
                                  QStringLiteral("Convert"));
    convert_button_->setObjectName(QStringLiteral("convertButton"));
    help_button_ =
        flat_button(bar, resources::TB_HELP(), resources::kHelpButtonSize, QStringLiteral("Help"));
    help_button_->setObjectName(QStringLiteral("helpButton"));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* rule = new QFrame(central);
    rule->setObjectName(QStringLiteral("bar"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(rule);
    column->addWidget(new LogoView(central), 1);
    setCentralWidget(central);

    connect(convert_, &QAction::triggered, this, &MainWindow::convert);
    connect(convert_button_, &QToolButton::clicked, this, &MainWindow::convert);
    connect(exit_, &QAction::triggered, this, &QWidget::close);
    connect(contents_, &QAction::triggered, this, [] { ui::open_help_contents(); });
    connect(help_button_, &QToolButton::clicked, this, [] { ui::open_help_contents(); });
    connect(about_, &QAction::triggered, this, [this] { ui::show_about(this); });
}

MainWindow::~MainWindow() = default;

void MainWindow::convert()
{
    CONVERT_FILE(*ui_, data_, datdir_);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Help windows end with the program.
    ui::close_help_windows();
    event->accept();
}

int MAIN_WINDOW(simdata::Toolkit& toolkit, std::string& datdir, BeforeOpen before_open)
{
    resources::register_hyper_help();
    QApplication::setWindowIcon(resources::PROG_ICON());
    simdata::SimData data(toolkit, colfile::save_file);
    SimDataConversion conversion(data, std::move(before_open));
    MainWindow window(conversion, datdir);
    window.show();
    return QApplication::exec();
}

} // namespace app
