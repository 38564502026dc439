// A Wine prefix of its own on the session's display, for the Windows program as a school installs
// it: the MSI installed and removed by msiexec, the registry read back, the program started as its
// Start-menu shortcut starts it.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "xsession.h"

namespace e2e {

// The Windows build's MSI that scripts/windows.sh made, or "" where there is none; why the Windows
// journey cannot run here (Wine or the MSI missing), or nothing.
QString windowsMsi();
std::optional<QString> windowsUnavailable();
// Whether the Windows journey must run (POSTERS_E2E_REQUIRE_WINDOWS, set by scripts/test.sh after it
// built the MSI): then what is missing is a failure, not a skip.
bool windowsRequired();

class WinePrefix {
public:
    explicit WinePrefix(const XSession& x);
    ~WinePrefix(); // ends what still runs in the prefix (wineserver -k) and removes it
    // Whether `wineboot --init` made the prefix; an error text where it did not.
    std::optional<QString> init();
    // Runs a Windows program (wine64 ARGS) to its end; its exit status, or nothing after `ms`.
    std::optional<int> run(const QStringList& args, int ms = 120000, QString* output = nullptr) const;
    // Starts one and returns at once.
    std::unique_ptr<QProcess> start(const QStringList& args, const QString& workingDir = {}) const;
    // The environment the prefix's programs get: the session's display, no Qt platform of the tests.
    QProcessEnvironment environment() const { return m_env; }
    // The Unix path of a place on the prefix's drive C: ("Program Files/Posters about Squares").
    QString driveC(const QString& relative) const;
    // What `reg query KEY /s` prints ("" where the key does not exist).
    QString registry(const QString& key) const;
    // A Unix path as a Windows program names it (Z:\...).
    static QString windowsPath(const QString& unixPath);

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

// The Wine process that shows a window of the Windows class (WM_CLASS) `windowClass`, waiting up
// to `ms`; 0 where none appears.
qint64 waitForWineProcess(const XSession& x, const QString& windowClass, int ms = 30000);

} // namespace e2e
