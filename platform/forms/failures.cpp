// Failures and the edge of each event: the guarded forms, the one place a failure is reported and the
// program ended, and the lifecycle of loaded windows that an event's end settles.
#include "internal.h"

// Standard library
#include <algorithm>
#include <cstdio>

// Qt
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Project
#include "platform/desktop/x11.h"
#include "widgets.h"

namespace forms {

namespace {

// Thrown into code that keeps going after the program ended; the edge of the event drops it.
struct Ended {};

// The text the user is shown for what an event threw; empty where the program had already ended.
std::string failureText(const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const Ended&) {
        return {};
    } catch (const Failure& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("Unexpected failure: ") + e.what();
    } catch (...) {
        return "Unexpected failure";
    }
}

} // namespace

std::string boxText(std::string_view message) {
    QString text = QString::fromStdString(escapedControls(message));
    if (text.size() > kMessageBoxCharacters) {
        text.truncate(kMessageBoxCharacters);
        if (text.back().isHighSurrogate())
            text.chop(1);
        text += QStringLiteral("...");
    }
    QString out;
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kMessageBoxWord) {
            out += QLatin1Char('\n');
            run = 1;
        }
        out += c;
    }
    return out.toStdString();
}

// The screen's pointer back to the default, whatever was set over it.
void restoreScreenPointer() {
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- guarded forms

void skipFailingSteps(std::initializer_list<std::function<void()>> steps) {
    for (const auto& step : steps) {
        try {
            step();
        } catch (const Failure&) {
            // skipped: the property stays as it was
        }
    }
}

void withFailureHandler(const std::function<void()>& body, const std::function<void()>& handler) {
    try {
        body();
    } catch (const Failure&) {
        handler();
    }
}

// ---------------------------------------------------------------- the runtime

Runtime& Runtime::get() {
    static Runtime rt;
    return rt;
}

FormImpl& Runtime::formFor(std::string_view name) {
    if (hasEnded)
        throw Ended{};
    if (auto it = forms.find(name); it != forms.end())
        return *it->second;
    auto d = defs.find(name);
    if (d == defs.end())
        throw Failure("The program has no window named \"" + std::string(name) + "\"");
    auto owned = std::make_unique<FormImpl>();
    FormImpl& f = *owned;
    f.def = d->second;
    forms.emplace(std::string(name), std::move(owned));
    f.build();
    f.state = State::Loaded;
    if (f.def->load) {
        Form self = FormImpl::wrap(&f);
        f.def->load(self);
    }
    return f;
}

void Runtime::unload(FormImpl& f) {
    if (f.state == State::Unloaded)
        return;
    f.state = State::Unloaded;
    if (f.widget && f.widget->isActiveWindow() && !f.def->staysBehind)
        for (const auto& [name, other] : forms)
            if (other->def->staysBehind && other->widget && other->widget->isVisible())
                passFocusToBackdrop(*other->widget);
    if (f.widget)
        f.widget->hide();
    auto it = std::find_if(forms.begin(), forms.end(), [&](const auto& kv) { return kv.second.get() == &f; });
    if (it != forms.end()) {
        dying.push_back(std::move(it->second));
        forms.erase(it);
    }
    scheduleCleanup();
}

void Runtime::scheduleCleanup() {
    if (!QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        auto& rt = Runtime::get();
        if (rt.depth > 0) {
            rt.scheduleCleanup();
            return;
        }
        auto gone = std::move(rt.dying);
        rt.dying.clear();
        for (auto& f : gone)
            delete f->widget.data();
    });
}

void Runtime::finish(int exitStatus) {
    if (hasEnded)
        return;
    hasEnded = true;
    status = exitStatus;
    std::vector<FormImpl*> all;
    for (auto& [name, f] : forms)
        all.push_back(f.get());
    for (FormImpl* f : all)
        unload(*f);
    restoreScreenPointer();
    if (looping)
        QCoreApplication::exit(exitStatus);
}

void Runtime::fail(const std::string& message) {
    if (hasEnded)
        return;
    // Through stdio, as every other message: the C++ streams would set up their objects and locales
    // at every start of the program (a third of a megabyte of the standard library paged in).
    const std::string line = "posters: " + escapedControls(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    for (auto& [name, f] : forms)
        if (f->widget)
            f->widget->hide();
    restoreScreenPointer();
    // The message box runs an event loop of its own: counted as an event, so that windows unloaded
    // by the failing handler are not destroyed under it meanwhile.
    ++depth;
    if (reporter)
        reporter(message);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        MessageBox box(QMessageBox::Critical, QStringLiteral(POSTERS_DISPLAY_NAME),
                       QString::fromStdString(boxText(message)), QMessageBox::Ok);
        box.exec();
    }
    --depth;
    finish(1);
}

void fromToolkit(const std::function<void()>& fn) {
    auto& rt = Runtime::get();
    if (rt.hasEnded)
        return;
    ++rt.depth;
    std::exception_ptr thrown;
    try {
        fn();
    } catch (...) {
        thrown = std::current_exception();
    }
    --rt.depth;
    if (rt.depth > 0) {
        // Qt delivered this event while our own code runs: the first failure waits for the outer edge.
        if (thrown && !rt.pending)
            rt.pending = thrown;
        return;
    }
    // What the event changed of the Tab order, once for the whole event.
    for (auto& [name, f] : rt.forms)
        f->settleTabOrder();
    // A failure of this event's own code comes before one that a nested event kept.
    if (!thrown)
        thrown = rt.pending;
    rt.pending = nullptr;
    if (!thrown) {
        showScreenPointer();
        return;
    }
    const std::string message = failureText(thrown);
    if (!message.empty())
        rt.fail(message);
}

void dispatch(const std::function<void()>& fn) {
    fromToolkit(fn);
}

} // namespace forms
