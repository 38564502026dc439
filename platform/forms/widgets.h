// The Qt widgets that stand behind windows and controls.
#pragma once

#include "internal.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace forms {

// A widget drawn by the runtime that turns the mouse into MouseMove and Click events: a Click is a
// left press and its release inside the widget; the second press of a double click is none.
class MouseWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    virtual void raiseMouseEvent(Event event) = 0;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool m_pressed = false;
};

// The program's own message boxes: centred on the screen named for the windows, where one is named
// (Qt puts a box that belongs to no window on the screen under the pointer).
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override;
};

class FormWidget : public MouseWidget {
    Q_OBJECT
public:
    explicit FormWidget(FormImpl* form);
    FormImpl* form;

    void keepTheFocusAway(); // see changeEvent

protected:
    void raiseMouseEvent(Event event) override;
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void checkFrame();
};

// Labels, Images, Lines, Shapes, Frames and PictureBoxes: drawn by the runtime itself.
class ControlWidget : public MouseWidget {
    Q_OBJECT
public:
    ControlWidget(ControlImpl* control, QWidget* parent);
    ControlImpl* control;

protected:
    void raiseMouseEvent(Event event) override;
    void paintEvent(QPaintEvent*) override;
};

class CheckWidget : public QCheckBox {
    Q_OBJECT
public:
    CheckWidget(ControlImpl* control, QWidget* parent);
    ControlImpl* control;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override; // without the style's focus look: the runtime draws its own
    // The whole box is sensitive, as a check box control is; Qt's own area is only the indicator
    // and the caption's text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class ButtonWidget : public QPushButton {
    Q_OBJECT
public:
    ButtonWidget(ControlImpl* control, QWidget* parent);
    ControlImpl* control;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override; // without the style's focus look: the runtime draws its own
};

// The focus mark: a ring just outside the focused control, black outside and white inside, so that
// one of its two colours stands out from whatever lies around it (at least 4.5:1 against any colour).
// It takes no input and lies in front of the control's siblings.
class FocusMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRing = 2; // pixels of each colour
    explicit FocusMark(QWidget* parent);
    void place(QWidget* around); // nullptr hides it

protected:
    void paintEvent(QPaintEvent*) override;
};

// Pixels from twips, and the rectangle a control covers.
int px(Twips t);
QFont qFont(const Font& f, const Font& fallback);

} // namespace forms
