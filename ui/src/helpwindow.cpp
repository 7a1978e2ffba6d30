#include "ui/helpwindow.h"

#include "ui/style.h"

#include "resources/images.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace ui {

namespace {

const QString kPrefix = QStringLiteral("qrc:/HYPER_HELP/");
const QString kSuffix = QStringLiteral(".html");

} // namespace

QString help_topic_url(const QString& topic)
{
    return kPrefix + topic + kSuffix;
}

HelpWindow::HelpWindow(const QString& topic, QWidget* parent) : QMainWindow(parent)
{
    resources::register_hyper_help();
    setObjectName(QStringLiteral("helpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help"));
    use_dialog_font(*this);
    setWindowIcon(resources::HELP_ICON());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    exit_ = menuBar()->addAction(QStringLiteral("&Exit"));
    exit_->setObjectName(QStringLiteral("exit"));
    back_ = menuBar()->addAction(QStringLiteral("&Back"));
    back_->setObjectName(QStringLiteral("back"));
    history_menu_ = menuBar()->addMenu(QStringLiteral("&History"));
    history_menu_->setObjectName(QStringLiteral("history"));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("text"));
    browser_->setPalette(white);
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);
    setCentralWidget(browser_);

    connect(exit_, &QAction::triggered, this, &QWidget::close);
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::remember_topic);
    connect(browser_, &QTextBrowser::historyChanged, this, &HelpWindow::remember_topic);

    // 50 characters by 20 lines of text at the least; room for lines of about
    // 80 characters and 30 of them where the screen has it, so that the help
    // reads without scrolling sideways. It follows the window after.
    const int frame = 2 * browser_->frameWidth();
    const int margin = 2 * qRound(browser_->document()->documentMargin());
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, browser_);
    const auto size_for = [&](int chars, int lines) {
        return QSize(chars_width(*browser_, chars) + frame + margin + scroll,
                     lines * browser_->fontMetrics().lineSpacing() + frame + margin +
                         menuBar()->sizeHint().height());
    };
    QSize size = size_for(80, 30);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size.expandedTo(size_for(50, 20)).boundedTo(size_for(80, 30)));

    show_topic(topic);
}

void HelpWindow::show_topic(const QString& topic)
{
    const QString name =
        QFile::exists(help_topic_url(topic).mid(3)) ? topic : QStringLiteral("CONTENTS");
    browser_->setSource(QUrl(help_topic_url(name)));
}

QString HelpWindow::topic() const
{
    QString file = browser_->source().fileName();
    file.chop(kSuffix.size());
    return file;
}

void HelpWindow::remember_topic()
{
    const QString t = topic();
    if (t.isEmpty() || history_.contains(t))
        return;
    history_ << t;
    const QString title = browser_->documentTitle();
    titles_ << (title.isEmpty() ? t : title);
    fill_history_menu();
}

void HelpWindow::fill_history_menu()
{
    history_menu_->clear();
    for (qsizetype i = 0; i < history_.size(); ++i) {
        QAction* a = history_menu_->addAction(titles_[i]);
        a->setData(history_[i]);
        const QString t = history_[i];
        connect(a, &QAction::triggered, this, [this, t] { show_topic(t); });
    }
}

void place_over(QWidget& window, const QWidget* over)
{
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The frame's size as the window manager will add it, guessed from the
    // window it opens over when the help window has none yet.
    QSize frame = window.frameGeometry().size() - window.size();
    if (frame.isEmpty() && over && over->isWindow())
        frame = over->frameGeometry().size() - over->size();
    const QSize outer = (window.size() + frame).boundedTo(room.size());
    QRect place(QPoint(0, 0), outer);
    place.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : room.center());
    // Wholly on the screen: pushed in from whichever edge it crosses.
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() + 1 - outer.width()));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() + 1 - outer.height()));
    window.resize(outer - frame);
    window.move(place.topLeft());
}

HelpWindow* open_help_window(std::string_view topic, QWidget* over)
{
    auto* window = new HelpWindow(shown(topic));
    if (!over)
        over = QApplication::activeWindow();
    place_over(*window, over ? over->window() : nullptr);
    window->show();
    return window;
}

void open_help_contents(QWidget* over)
{
    open_help_window("CONTENTS", over);
}

void close_help_windows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpWindow*>(w))
            help->close();
}

} // namespace ui
