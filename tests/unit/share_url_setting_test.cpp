// settings.txt's share_url line: the link at the end of the share line, or
// none when the line is missing or is no address a chat could open.
#include <gtest/gtest.h>

#include <string>

#include "persist/settings.h"

namespace {

// Each case gives settings text and the link expected back: only a lower-case http or https
// address with a host, at most 300 bytes of printable ASCII with no space, tab or control byte, is
// taken, from the first share_url line, with a query and fragment kept; anything else gives an
// empty string.
TEST(ShareUrlSetting, OnlyAPlainWebAddressIsTaken)
{
    // The prefix is 18 bytes, so adding 300 - 18 = 282 letters makes exactly 300 bytes, the
    // largest length accepted; one more letter makes the refused 301-byte case.
    const std::string longest = "https://q.example/" + std::string(300 - 18, 'a');
    const struct {
        const char* what;
        std::string text;
        std::string url;
    } cases[] = {
        {"no file", "", ""},
        {"no line", "sound=off\nwindow=640x960\n", ""},
        {"https", "share_url=https://quarv.example.org/play/\n", "https://quarv.example.org/play/"},
        {"http, among other lines, CRLF", "sound=off\r\nshare_url=http://q.example/?d=1#x\r\nserver=https://s\r\n",
         "http://q.example/?d=1#x"},
        {"the first line counts", "share_url=https://one.example/\nshare_url=https://two.example/\n",
         "https://one.example/"},
        {"no newline at the end", "share_url=https://q.example/", "https://q.example/"},
        {"300 bytes", "share_url=" + longest + "\n", longest},
        {"301 bytes", "share_url=" + longest + "a\n", ""},
        {"empty", "share_url=\n", ""},
        {"another scheme", "share_url=ftp://q.example/\n", ""},
        {"no scheme", "share_url=q.example/play\n", ""},
        {"a scheme alone", "share_url=https://\n", ""},
        {"no host", "share_url=https:///play\n", ""},
        {"upper-case scheme", "share_url=HTTPS://q.example/\n", ""},
        {"a space", "share_url=https://q.example/a b\n", ""},
        {"a leading space", "share_url= https://q.example/\n", ""},
        {"a tab", "share_url=https://q.example/\t\n", ""},
        {"a control byte", "share_url=https://q.example/\x01\n", ""},
        {"not ASCII", "share_url=https://q.example/\xC3\xA9t\xC3\xA9\n", ""},
        {"another key's value", "server_url=https://q.example/\n", ""},
    };
    // `what` labels a failing case, since several share the same empty result.
    for (const auto& c : cases) EXPECT_EQ(shareUrlInSettings(c.text), c.url) << c.what;
}

}  // namespace
