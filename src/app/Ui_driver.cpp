#include "app/Ui_driver.h"
namespace Ui_driver {
bool Click(const std::string&, int, std::string& e) { e = "pending"; return false; }
bool Press(const std::string&, int, std::string& e) { e = "pending"; return false; }
bool Release(const std::string&, int, std::string& e) { e = "pending"; return false; }
bool Set_slider(const std::string&, float, std::string& e) { e = "pending"; return false; }
bool Set_toggle(const std::string&, bool, std::string& e) { e = "pending"; return false; }
bool Set_dropdown(const std::string&, int, std::string& e) { e = "pending"; return false; }
bool Type(const std::string&, const std::string&, std::string& e) { e = "pending"; return false; }
std::optional<std::string> Text_of(const std::string&, std::string& e) { e = "pending"; return std::nullopt; }
}
