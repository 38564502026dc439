// The Windows side of the desktop shell: a document is handed to the Windows shell, and where no
// program is associated with its type the message says what the computer lacks, as on Linux.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include "platform/forms.h"

namespace {

// The text of the notice box shown within `ms`, or "" where none shows.
QString noticeWithin(int ms) {
    for (const QDeadlineTimer until(ms); !until.hasExpired();) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box->text();
    }
    return {};
}

void closeNotices() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w))
            w->close();
    QApplication::processEvents();
}

TEST(WindowsShell, ADocumentOfATypeNoProgramOpensIsReportedNamingItAndWhatItNeeds) {
    const QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(QDir().mkdir("Notes"));
    QFile doc("Notes/lesson.posterstest");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("notes");
    doc.close();
    forms::DesktopShell shell;
    // Handed over: what the shell cannot do comes later, as a notice.
    EXPECT_TRUE(shell.open(0, "Notes\\lesson.posterstest"));
    const QString text = noticeWithin(10000);
    EXPECT_EQ(text.toStdString(),
              std::string("Cannot open \"Notes\\lesson.posterstest\": this computer has no program for "
                          "such files to open it; install one."));
    closeNotices();
    // A folder and a missing document are refused before anything is handed over, with Windows'
    // separators.
    EXPECT_FALSE(shell.open(0, "Notes"));
    EXPECT_EQ(noticeWithin(2000).toStdString(),
              QStringLiteral("Cannot open \"Notes\": %1 is a folder.")
                  .arg(QDir::toNativeSeparators(QDir(dir.path()).canonicalPath() + "/Notes"))
                  .toStdString());
    closeNotices();
    EXPECT_FALSE(shell.open(0, "Notes\\gone.doc"));
    EXPECT_EQ(noticeWithin(2000).toStdString(),
              QStringLiteral("Cannot open \"Notes\\gone.doc\": no such file in %1.")
                  .arg(QDir::toNativeSeparators(QDir(dir.path()).canonicalPath() + "/Notes"))
                  .toStdString());
    closeNotices();
    QDir::setCurrent(previous);
}

} // namespace
