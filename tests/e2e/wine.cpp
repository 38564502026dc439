/*
 * Runs Windows programs under Wine in a throwaway prefix, so that a test can install, start and
 * query them apart from the user's own Wine. The constructor only composes the environment; init()
 * then makes the prefix and checks it. run(), start() and the destructor's wineserver calls share
 * that environment, which names both the prefix and the session's display. waitForWineProcess()
 * goes by the window instead, since the process start() returns need not be the one that shows it.
 */
#include "wine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace e2e {

namespace {

const QString kWine = QStringLiteral("/usr/lib/wine/wine64");
const QString kWineServer = QStringLiteral("/usr/lib/wine/wineserver");

} // namespace

QString windowsMsi() {
    const QString msi = QStringLiteral(POSTERS_WINDOWS_MSI);
    return QFileInfo::exists(msi) ? msi : QString();
}

std::optional<QString> windowsUnavailable() {
    if (!QFileInfo(kWine).isExecutable())
        return QStringLiteral("%1 is not installed (Debian wine64; scripts/deps.sh installs it)").arg(kWine);
    if (windowsMsi().isEmpty())
        return QStringLiteral("no %1: scripts/windows.sh builds it").arg(POSTERS_WINDOWS_MSI);
    return std::nullopt;
}

bool windowsRequired() {
    return !qEnvironmentVariableIsEmpty("POSTERS_E2E_REQUIRE_WINDOWS");
}

WinePrefix::WinePrefix(const XSession& x) {
    m_env = x.environment();
    m_env.remove("QT_QPA_PLATFORM"); // the tests' X11 platform is no platform of Qt for Windows
    m_env.insert("WINEPREFIX", m_dir.path() + "/prefix");
    m_env.insert("WINEDEBUG", "-all");
    // No Mono or Gecko to offer, no menu entries of the host's desktop made from the shortcuts.
    m_env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
    m_env.insert("WINEARCH", "win64");
}

// The members are destroyed after this body: m_dir can remove the prefix only once Wine has had
// its time to stop writing there, which is why -w waits for the server's end after -k.
WinePrefix::~WinePrefix() {
    QProcess server;
    server.setProcessEnvironment(m_env);
    server.start(kWineServer, {"-k"});
    server.waitForFinished(10000);
    server.start(kWineServer, {"-w"});
    server.waitForFinished(10000);
}

std::optional<QString> WinePrefix::init() {
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder for the Wine prefix");
    QString output;
    const auto status = run({"wineboot", "--init"}, 180000, &output);
    if (!status)
        return QStringLiteral("wineboot --init did not end within 3 minutes");
    if (*status != 0 || !QFileInfo::exists(driveC("windows/system32")))
        return QStringLiteral("wineboot --init ended with %1: %2").arg(*status).arg(output);
    return std::nullopt;
}

// Nothing comes back after a timeout or a failed start, and `output` is then left as it was; a
// crash gives -1.
std::optional<int> WinePrefix::run(const QStringList& args, int ms, QString* output) const {
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kWine, args);
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
        return std::nullopt;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::unique_ptr<QProcess> WinePrefix::start(const QStringList& args, const QString& workingDir) const {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(m_env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    if (!workingDir.isEmpty())
        p->setWorkingDirectory(workingDir);
    p->start(kWine, args);
    p->waitForStarted(10000);
    return p;
}

QString WinePrefix::driveC(const QString& relative) const {
    return m_env.value("WINEPREFIX") + "/drive_c/" + relative;
}

QString WinePrefix::registry(const QString& key) const {
    QString out;
    // A run that timed out compares unequal to 0 as well, so it gives "" just like a missing key.
    if (run({"reg", "query", key, "/s"}, 60000, &out) != 0)
        return {};
    return out;
}

QString WinePrefix::windowsPath(const QString& unixPath) {
    // Wine's drive Z: is the Unix root: /tmp/a.msi becomes Z:\tmp\a.msi.
    return "Z:" + QFileInfo(unixPath).absoluteFilePath().replace('/', '\\');
}

qint64 waitForWineProcess(const XSession& x, const QString& windowClass, int ms) {
    const QDeadlineTimer deadline(ms);
    do {
        const QString ids =
            x.xdotool({"search", "--class", "^" + QRegularExpression::escape(windowClass) + "$"});
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
            // A window may vanish after the search or name no process; the number is then 0 and
            // the next window is tried.
            if (const qint64 pid = x.xdotool({"getwindowpid", id}).trimmed().toLongLong(); pid > 0)
                return pid;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return 0;
}

} // namespace e2e
