// A control's widget, made when it is first shown or needed, its geometry and look, and AutoSize.
#include "internal.h"

// Standard library
#include <algorithm>
#include <cmath>

// Qt
#include <QFont>
#include <QFontMetrics>
#include <QPixmap>

// Project
#include "widgets.h"

namespace forms {

QWidget* ControlImpl::ensureWidget() {
    if (widget)
        return widget;
    QWidget* parent = form->containerWidget(def.container);
    if (!parent)
        return nullptr; // the window's own widget is gone: it was unloaded
    // A control's font is its definition's for its whole life. Qt draws check boxes and buttons in
    // their widget's font; the runtime's own drawing sets it on the painter.
    switch (def.kind) {
    case Kind::CheckBox:
        widget = new CheckWidget(this, parent);
        widget->setFont(qFont(font, form->def->font));
        break;
    case Kind::CommandButton:
        widget = new ButtonWidget(this, parent);
        widget->setFont(qFont(font, form->def->font));
        break;
    default:
        widget = new ControlWidget(this, parent);
        break;
    }
    form->watchInput(widget);
    form->stackInPlace(*this);
    const Qt::FocusPolicy policy = form->focusPolicyOf(*this);
    widget->setFocusPolicy(policy);
    settleSize();
    applyLook();
    applyGeometry();
    widget->setVisible(visible);
    if (policy != Qt::NoFocus)
        form->tabOrderChanged();
    return widget;
}

QRect ControlImpl::pixelRect() {
    settleSize();
    if (def.kind == Kind::Line) {
        // A wide line has room for its width on either side of its ends.
        const int l = std::min(px(x1), px(x2)), t = std::min(px(y1), px(y2)), m = borderWidth / 2;
        return {l - m, t - m, std::abs(px(x2) - px(x1)) + 1 + 2 * m, std::abs(px(y2) - px(y1)) + 1 + 2 * m};
    }
    return {px(left), px(top), std::max(0, px(width)), std::max(0, px(height))};
}

void ControlImpl::applyGeometry() {
    if (widget)
        widget->setGeometry(pixelRect());
}

void ControlImpl::applyLook() {
    if (!widget)
        return;
    widget->setEnabled(enabled);
    if (auto* check = qobject_cast<QCheckBox*>(widget.data())) {
        QPalette pal = check->palette();
        pal.setColor(QPalette::Window, toQColor(backColor));
        pal.setColor(QPalette::WindowText, toQColor(foreColor));
        check->setPalette(pal);
        // A button fills with its Button role unless told otherwise; a check box shows its BackColor.
        check->setBackgroundRole(QPalette::Window);
        check->setAutoFillBackground(true);
        check->setText(text());
        check->setChecked(value != 0);
        // A box to the right of its caption.
        check->setLayoutDirection(alignment == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    } else if (auto* button = qobject_cast<QPushButton*>(widget.data())) {
        QPalette pal = button->palette();
        pal.setColor(QPalette::Button, toQColor(backColor));
        button->setPalette(pal);
        button->setText(text());
    }
    widget->update();
}

void ControlImpl::settleSize() {
    if (sizePending)
        fitNow();
}

void ControlImpl::fitToContent() {
    // Laying the text out is the costly part: a hidden label's size waits until it is read.
    if (def.kind == Kind::Label && autoSize && !widget) {
        sizePending = true;
        return;
    }
    fitNow();
}

void ControlImpl::fitNow() {
    sizePending = false;
    const int border = borderStyle == 1 ? 2 : 0;
    if (def.kind == Kind::Label && autoSize && def.wordWrap) {
        // The width stays; the height follows the wrapped text.
        const QFontMetrics fm(qFont(font, form->def->font));
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, px(width) - border), 100000),
                                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
        height = (std::max(r.height(), fm.height()) + border) * kTwipsPerPixel;
    } else if (def.kind == Kind::Label && autoSize) {
        const QFontMetrics fm(qFont(font, form->def->font));
        const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text());
        width = (r.width() + border) * kTwipsPerPixel;
        height = (std::max(r.height(), fm.height()) + border) * kTwipsPerPixel;
    } else if (def.kind == Kind::Image && def.stretch) {
        return; // the picture takes the control's size
    } else if ((def.kind == Kind::Image || (def.kind == Kind::PictureBox && autoSize)) && !picture.isNone()) {
        width = (picture.pixelWidth() + border) * kTwipsPerPixel;
        height = (picture.pixelHeight() + border) * kTwipsPerPixel;
    } else {
        return;
    }
    applyGeometry();
}

} // namespace forms
