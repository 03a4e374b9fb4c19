/*
 * Checks the page for people that the services put at "/": how times and text are written, which
 * tracks and rows it shows, and whether a browser can open it. Times are reported through the API
 * first, and the HTML is then fetched from the same server. The browser test runs Chromium twice
 * on that address, once for the laid-out document and once for a picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "server/services/Api_context.h"
#include "server/services/Services_harness.h"
#include "server/services/Web_page.h"

using namespace services_test;

namespace {

// Binary mode keeps the picture's bytes as they are. A file that can't be opened reads as empty
// text, so the checks on its content fail.
std::string File_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class Web_page : public Services_harness {
protected:
    void SetUp() override
    {
        Services_harness::SetUp();
        services::Services_options options;
        options.requests_per_second = 1e6;
        options.request_burst = 1e6;
        Start(options);
    }
};

}  // namespace

TEST(Race_time, IsWrittenAsTheGameWritesIt)
{
    // Hundredths are cut off, not rounded: 157259 ms is 2:37.259 and shows as 2:37.25. Minutes
    // don't turn into hours, so 3600000 is 60:00.00.
    struct Case { std::int64_t ms; const char* text; } cases[] = {
        {0, "0:00.00"}, {83456, "1:23.45"}, {157259, "2:37.25"}, {59999, "0:59.99"}, {3600000, "60:00.00"},
    };
    for (auto c : cases) EXPECT_EQ(services::Race_time(c.ms), c.text) << c.ms;
    EXPECT_EQ(services::Html_escaped(R"(<a href="x">&'</a>)"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
}

TEST_F(Web_page, ListsEveryTrackWithItsBestTimesInOrder)
{
    const Signed_in_player slow = New_player("Slow"), fast = New_player("Fast");
    // The slower time goes in first, so the order on the page can't simply be the order of
    // arrival.
    ASSERT_EQ(Report(slow, "track_a", 95000).status, 200);
    ASSERT_EQ(Report(fast, "track_a", 61230).status, 200);
    httplib::Client client("127.0.0.1", port);
    auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::string& html = page->body;
    const size_t fast_row = html.find("<td>Fast</td><td class=\"time\">1:01.23</td>");
    const size_t slow_row = html.find("<td>Slow</td><td class=\"time\">1:35.00</td>");
    EXPECT_NE(fast_row, std::string::npos) << html;
    EXPECT_LT(fast_row, slow_row);
    // Nobody has a time on Bravo, and it must still be listed.
    EXPECT_NE(html.find("<h2>Bravo</h2><p class=\"empty\">No times yet</p>"), std::string::npos);
}

// Debian's Chromium, headless: the page as a browser lays it out, and a picture of it.
TEST_F(Web_page, OpensInAHeadlessBrowser)
{
    if (std::system("command -v chromium >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps adds it); the page was not opened in a browser";
    const Signed_in_player rider = New_player("Browser Rider");
    ASSERT_EQ(Report(rider, "track_b", 30120).status, 200);

    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    // timeout ends a browser that hangs after 120 seconds with a failing exit code. The profile
    // goes into the test's own directory, so a user's profile isn't touched. Chromium won't start
    // as root without --no-sandbox.
    const std::string browser = "timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
                                "--no-first-run --user-data-dir=" + (dir / "profile").string() + " --window-size=1280,900 ";
    const auto dom = dir / "dom.html", picture = dir / "page.png";
    ASSERT_EQ(std::system((browser + "--dump-dom " + url + " >" + dom.string() + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(File_text(dom).find("<td>Browser Rider</td>"), std::string::npos) << File_text(dom);
    ASSERT_EQ(std::system((browser + "--screenshot=" + picture.string() + " " + url + " >/dev/null 2>&1").c_str()), 0);
    const std::string png = File_text(picture);
    // Has to hold before the next check, as substr(1, 3) throws on empty text. A PNG file starts
    // with one byte above ASCII, then the letters PNG.
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The variable holds the path the picture is copied to, replacing a file already there.
    if (const char* keep = std::getenv("KORVANE_KEEP_SCREENSHOT")) std::filesystem::copy_file(picture, keep,
                                                                                            std::filesystem::copy_options::overwrite_existing);
}
