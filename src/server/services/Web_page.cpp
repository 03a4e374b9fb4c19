/*
 * Builds one complete HTML document as a string: a fixed head with inline CSS, then a section for
 * each board in the catalogue, filled from the store. Names, tracks and ids pass through
 * Html_escaped before they are joined on, while ranks and times are made from numbers and go in as
 * they are. The page keeps nothing between calls, so the store is asked again for each board every
 * time.
 */
#include "server/services/Web_page.h"

#include <cstdio>

#include "server/services/Api_context.h"

namespace services {

namespace {

constexpr int Rows_per_board = 10;

constexpr const char* Style = R"css(
body { margin: 0; font-family: "DejaVu Sans", sans-serif; background: #0f1421; color: #e8ecf4; }
header { padding: 28px 40px 8px; }
h1 { margin: 0; font-size: 40px; letter-spacing: 2px; }
header p { margin: 6px 0 0; color: #b8c2d6; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(340px, 1fr)); gap: 20px; padding: 20px 40px 40px; }
section { background: #1c2438; border-radius: 14px; padding: 16px 20px; }
h2 { margin: 0 0 10px; font-size: 22px; color: #ff8c0d; }
table { width: 100%; border-collapse: collapse; }
td { padding: 5px 4px; border-top: 1px solid #2c3650; }
td.rank { width: 2.5em; color: #b8c2d6; }
td.time { text-align: right; font-variant-numeric: tabular-nums; }
p.empty { color: #b8c2d6; margin: 6px 0; }
)css";

}  // namespace

// Integer division drops the last digit: 83456 ms becomes 8345 hundredths and reads 1:23.45.
// Minutes are not folded into hours, so one hour reads 60:00.00.
std::string Race_time(std::int64_t time_ms)
{
    const std::int64_t hundredths = time_ms / 10;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                  static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
    return text;
}

// Quotes are replaced as well as angle brackets, because the result also goes inside a quoted
// attribute, the section id. The text is read once and written to a separate string, so the
// ampersand of a replacement is not escaped again.
std::string Html_escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Leaderboards_page(Api_context& context)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>Korvane leaderboards</title><style>";
    html += Style;
    html += "</style></head><body><header><h1>KORVANE</h1><p>Best race times, three laps, per track</p></header><main>";
    for (const auto& board : context.catalogue.boards()) {
        html += "<section id=\"" + Html_escaped(board.id) + "\"><h2>" + Html_escaped(board.track) + "</h2>";
        const auto entries = context.store.Top(board.id, Rows_per_board);
        if (entries.empty()) {
            html += "<p class=\"empty\">No times yet</p>";
        } else {
            html += "<table>";
            for (const auto& entry : entries)
                html += "<tr><td class=\"rank\">" + std::to_string(entry.rank) + "</td><td>" + Html_escaped(entry.name) +
                        "</td><td class=\"time\">" + Race_time(entry.time_ms) + "</td></tr>";
            html += "</table>";
        }
        html += "</section>";
    }
    html += "</main></body></html>\n";
    return html;
}

}  // namespace services
