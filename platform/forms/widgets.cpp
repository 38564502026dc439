// Drawing and mouse input of windows and controls.
#include "widgets.h"

// Standard library
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

// Qt
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

// Project
#include "platform/desktop/fonts.h"

namespace forms {

int px(Twips t) {
    return int(std::lround(t / kTwipsPerPixel));
}

QFont qFont(const Font& f, const Font& fallback) {
    const Font& use = f.name.empty() ? fallback : f;
    QFont font = fonts::font(use.name);
    // Points at 96 dots an inch, fixed so that layouts in twips hold on every screen.
    font.setPixelSize(std::max(1, int(std::lround(use.points * 4.0 / 3.0))));
    font.setBold(use.bold);
    return font;
}

namespace {

// Borders are filled one logical pixel wide rather than stroked: at a scale factor above 1 a stroked
// line is centred on its pixel's edge and covers half a pixel of the picture inside it.
void drawSunkenBorder(QPainter& p, const QRect& r) {
    const QColor grey(128, 128, 128), white(255, 255, 255);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), grey);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), grey);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), white);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), white);
}

// The outermost logical pixels of `r`.
void drawOutline(QPainter& p, const QRect& r, const QColor& colour) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

// With POSTERS_TRACE_FIRST_PAINT set, the end of the program's first painted frame is written to
// standard error as "first-paint-ns N", N being the monotonic clock (CLOCK_MONOTONIC) in nanoseconds.
// The bench's start-up measure reads it. The line is written from a queued call, so it comes once the
// whole frame (the window and its controls) has been painted and handed to the window system.
// A function of its own, never inlined, so that a profiler can stop at it: the benchmarks count the
// instructions to the first frame with valgrind --tool=callgrind --dump-before=*writeFirstPaintLine*.
[[gnu::noinline]] void writeFirstPaintLine() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(stderr, "first-paint-ns %lld\n", static_cast<long long>(ns.count()));
    std::fflush(stderr);
}

void traceFirstPaint() {
    static bool pending = qEnvironmentVariableIsSet("POSTERS_TRACE_FIRST_PAINT");
    if (!pending)
        return;
    pending = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { writeFirstPaintLine(); }, Qt::QueuedConnection);
}

int textFlags(const ControlImpl& c) {
    int flags = Qt::AlignTop;
    switch (c.alignment) {
    case 1:
        flags |= Qt::AlignRight;
        break;
    case 2:
        flags |= Qt::AlignHCenter;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    if (!c.autoSize || c.def.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

// ---------------------------------------------------------------- mouse input

void MouseWidget::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    raiseMouseEvent(Event::MouseMove);
}

void MouseWidget::mousePressEvent(QMouseEvent* e) {
    e->accept();
    m_pressed = e->button() == Qt::LeftButton;
}

void MouseWidget::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click)
        raiseMouseEvent(Event::Click);
}

// The second press of a double click is no new click: one Click for the pair, as the user meant.
void MouseWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    m_pressed = false;
}

// ---------------------------------------------------------------- windows

FormWidget::FormWidget(FormImpl* f) : form(f) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormWidget::paintEvent(QPaintEvent*) {
    traceFirstPaint();
    QPainter p(this);
    p.fillRect(rect(), toQColor(form->backColor));
    form->afterPaint();
}

void FormWidget::raiseMouseEvent(Event event) {
    form->raiseEvent("", -1, event);
}

// A window that takes no focus and was activated all the same (where the window system does not ask
// the window, as Qt's offscreen platform) gives it back to the window shown last that takes it.
void FormWidget::keepTheFocusAway() {
    auto& rt = Runtime::get();
    if (!form->def->takesNoFocus && !form->def->audience) {
        rt.lastActive = std::string(form->def->name);
        return;
    }
    QTimer::singleShot(0, this, [] {
        auto& rt = Runtime::get();
        const auto it = rt.forms.find(rt.lastActive);
        if (it != rt.forms.end() && it->second->state == State::Shown && it->second->widget &&
            it->second->widget->isVisible())
            it->second->widget->activateWindow();
    });
}

// The program never closes its own windows (it hides them), so every close request comes from the
// window manager: the window's QueryUnload takes its own way out, and the window stays as it is.
void FormWidget::closeEvent(QCloseEvent* e) {
    e->ignore();
    form->raiseEvent("", -1, Event::QueryUnload);
}

// A window without a minimise button that the window manager minimised anyway comes back in front.
void FormWidget::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        keepTheFocusAway();
        windowActivated(*form);
    }
    if (e->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized) ||
        form->minimisable())
        return;
    QTimer::singleShot(0, this, [this] {
        if (form->state != State::Shown || !(windowState() & Qt::WindowMinimized))
            return;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (!form->def->staysBehind) {
            raise();
            activateWindow();
        }
    });
}

void FormWidget::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    // Dragged by the user: the window's Left and Top follow, so that showing it again leaves it
    // where it is. Only once the frame is known, as before that the position is the client area's.
    if (isVisible() && form->frameKnown && form->def->borderStyle != BorderStyle::None) {
        const QPoint at = frameGeometry().topLeft() - screenOrigin();
        if (at.x() != px(form->left) || at.y() != px(form->top)) {
            form->left = at.x() * kTwipsPerPixel;
            form->top = at.y() * kTwipsPerPixel;
        }
    }
    checkFrame();
}

void FormWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    checkFrame();
}

void FormWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    checkFrame();
}

void FormWidget::checkFrame() {
    if (!isVisible())
        return;
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins actual(inner.left() - outer.left(), inner.top() - outer.top(),
                          outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (!actual.isNull())
        form->updateFrame(actual);
}

// ---------------------------------------------------------------- lightweight controls

ControlWidget::ControlWidget(ControlImpl* c, QWidget* parent) : MouseWidget(parent), control(c) {
    setMouseTracking(true);
    if (c->def.kind == Kind::Line || c->def.kind == Kind::Shape)
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ControlWidget::paintEvent(QPaintEvent*) {
    traceFirstPaint();
    const ControlImpl& c = *control;
    QPainter p(this);
    const QRect r = rect();
    switch (c.def.kind) {
    case Kind::Label: {
        if (c.backStyle == 1)
            p.fillRect(r, toQColor(c.backColor));
        QRect textRect = r;
        if (c.borderStyle == 1) {
            drawSunkenBorder(p, r);
            textRect = r.adjusted(1, 1, -1, -1);
        }
        p.setFont(qFont(c.font, c.form->def->font));
        const int flags = textFlags(c);
        if (c.enabled) {
            p.setPen(toQColor(c.foreColor));
            p.drawText(textRect, flags, c.text());
        } else {
            // The disabled style: grey text with a white relief below and to the right.
            p.setPen(QColor(255, 255, 255));
            p.drawText(textRect.translated(1, 1), flags, c.text());
            p.setPen(QColor(128, 128, 128));
            p.drawText(textRect, flags, c.text());
        }
        break;
    }
    case Kind::Image: {
        const int b = c.borderStyle == 1 ? 1 : 0;
        if (!c.picture.isNone() && c.def.stretch) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(r.adjusted(b, b, -b, -b), c.picture.data()->image());
        } else if (!c.picture.isNone()) {
            p.drawImage(QPoint(b, b), c.picture.data()->image());
        }
        if (b)
            drawOutline(p, r, QColor(0, 0, 0));
        break;
    }
    case Kind::PictureBox: {
        p.fillRect(r, toQColor(c.backColor));
        const int b = c.borderStyle == 1 ? 1 : 0;
        if (!c.picture.isNone())
            p.drawImage(QPoint(b, b), c.picture.data()->image());
        if (b)
            drawSunkenBorder(p, r);
        break;
    }
    case Kind::Frame: {
        p.fillRect(r, toQColor(c.backColor));
        // An etched outline, as a frame without a caption draws.
        drawOutline(p, r.adjusted(0, 0, -1, -1), QColor(128, 128, 128));
        drawOutline(p, r.adjusted(1, 1, 0, 0), QColor(255, 255, 255));
        break;
    }
    case Kind::Line: {
        const int w = c.borderWidth, m = w / 2;
        p.setPen(QPen(toQColor(c.borderColor), w > 1 ? w : 0, Qt::SolidLine, Qt::RoundCap));
        if (w > 1)
            p.setRenderHint(QPainter::Antialiasing);
        const int left = std::min(px(c.x1), px(c.x2)) - m, top = std::min(px(c.y1), px(c.y2)) - m;
        const QPointF half = w > 1 ? QPointF(0.5, 0.5) : QPointF(); // a wide pen centred on the pixels
        p.drawLine(QPointF(px(c.x1) - left, px(c.y1) - top) + half,
                   QPointF(px(c.x2) - left, px(c.y2) - top) + half);
        break;
    }
    case Kind::Shape: {
        if (c.def.shape == 3) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(toQColor(c.borderColor), std::max(1, c.borderWidth)));
            p.setBrush(c.backStyle == 1 ? QBrush(toQColor(c.backColor)) : QBrush(Qt::NoBrush));
            const qreal inset = std::max(1, c.borderWidth) / 2.0;
            p.drawEllipse(QRectF(r).adjusted(inset, inset, -inset, -inset));
            break;
        }
        // Filled, never stroked: at a fractional scale factor the widget's first device pixel row and
        // column start inside its first logical pixel, and a one-device-pixel pen on the logical edge
        // falls just outside, so that the outline loses its top and left sides. A fill of the whole
        // logical pixel covers at least one device pixel inside the widget at every factor.
        const int w = std::min({c.borderWidth, r.width(), r.height()});
        const QColor colour = toQColor(c.borderColor);
        p.fillRect(QRect(r.left(), r.top(), r.width(), w), colour);
        p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), colour);
        p.fillRect(QRect(r.left(), r.top(), w, r.height()), colour);
        p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), colour);
        break;
    }
    case Kind::CheckBox:
    case Kind::CommandButton:
        break;
    }
}

void ControlWidget::raiseMouseEvent(Event event) {
    control->form->raiseEvent(control->def.name, control->def.index, event);
}

// ---------------------------------------------------------------- windowed controls

CheckWidget::CheckWidget(ControlImpl* c, QWidget* parent) : QCheckBox(parent), control(c) {
    setMouseTracking(true);
    // A user's click (or the space bar) changes the value, then raises Click; a value set from code
    // raises Click in Control::setValue.
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        control->value = checked ? 1 : 0;
        control->form->raiseEvent(control->def.name, control->def.index, Event::Click);
    });
}

void CheckWidget::mouseMoveEvent(QMouseEvent* e) {
    QCheckBox::mouseMoveEvent(e);
    e->accept();
    control->form->raiseEvent(control->def.name, control->def.index, Event::MouseMove);
}

ButtonWidget::ButtonWidget(ControlImpl* c, QWidget* parent) : QPushButton(parent), control(c) {
    setMouseTracking(true);
    // Enter presses the button that has the focus, as Space does.
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this,
            [this] { control->form->raiseEvent(control->def.name, control->def.index, Event::Click); });
}

void ButtonWidget::mouseMoveEvent(QMouseEvent* e) {
    QPushButton::mouseMoveEvent(e);
    e->accept();
    control->form->raiseEvent(control->def.name, control->def.index, Event::MouseMove);
}

namespace {
// As the style draws the button, without its focus look: the runtime draws its own mark.
void drawWithoutFocus(QWidget* w, QStyleOptionButton option, QStyle::ControlElement element) {
    option.state &= ~QStyle::State_HasFocus;
    QStylePainter(w).drawControl(element, option);
}
} // namespace

void ButtonWidget::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    drawWithoutFocus(this, option, QStyle::CE_PushButton);
}

void CheckWidget::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    drawWithoutFocus(this, option, QStyle::CE_CheckBox);
}

// ---------------------------------------------------------------- the focus mark

FocusMark::FocusMark(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusMark::place(QWidget* around) {
    if (!around) {
        hide();
        return;
    }
    if (parentWidget() != around->parentWidget())
        setParent(around->parentWidget());
    const int m = 2 * kRing;
    setGeometry(around->geometry().adjusted(-m, -m, m, m));
    raise();
    show();
    update();
}

void FocusMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const QRegion outer = QRegion(r).subtracted(QRegion(r.adjusted(kRing, kRing, -kRing, -kRing)));
    const QRect inner = r.adjusted(kRing, kRing, -kRing, -kRing);
    const QRegion ring = QRegion(inner).subtracted(QRegion(inner.adjusted(kRing, kRing, -kRing, -kRing)));
    for (const QRect& part : outer)
        p.fillRect(part, Qt::black);
    for (const QRect& part : ring)
        p.fillRect(part, Qt::white);
}

} // namespace forms
