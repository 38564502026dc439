// The Windows side of one viewer per user: the pipe a first start makes is this user's alone, and a
// later start that finds it asks there instead of making another.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include "platform/forms.h"
#include "platform/forms/internal.h"

namespace {

std::wstring sidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text))
        return {};
    std::wstring s(text);
    ::LocalFree(text);
    return s;
}

std::wstring userSid() {
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    ::CloseHandle(token);
    return sidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

TEST(WindowsOneViewer, TheFirstStartHoldsAPipeOnlyItsUserMayOpenAndALaterStartAsksThere) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // On Qt's offscreen platform there is no desktop to bring a window forward on: nothing is made.
    EXPECT_FALSE(forms::handedToRunningViewer());
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    const std::wstring name = L"\\\\.\\pipe\\posters-" + userSid() + L"-" + std::to_wstring(session);
    EXPECT_EQ(::WaitNamedPipeW(name.c_str(), 1), FALSE);

    qputenv("QT_QPA_PLATFORM", "windows");        // as the program on the desktop sees it
    EXPECT_FALSE(forms::handedToRunningViewer()); // none there: this one starts, and holds the pipe
    const HANDLE pipe =
        ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << "no pipe " << QString::fromStdWString(name).toStdString();
    // Its one entry grants this user, and nobody else, access.
    PACL dacl = nullptr;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetSecurityInfo(pipe, SE_KERNEL_OBJECT,
                                DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                &dacl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr);
    EXPECT_EQ(dacl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(::GetAce(dacl, 0, &ace));
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(sidText(PSID(&allowed->SidStart)), userSid());
    EXPECT_EQ(sidText(owner), userSid());
    ::LocalFree(descriptor);
    ::CloseHandle(pipe);

    // A later start finds the pipe and asks; with no event loop to answer it, it waits its time and
    // then starts after all, without making a second pipe.
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(forms::handedToRunningViewer());
    EXPECT_GE(waited.elapsed(), 4000);
    forms::stopAnswering();
    EXPECT_EQ(::WaitNamedPipeW(name.c_str(), 1), FALSE) << "the pipe outlived its viewer";
    qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace
