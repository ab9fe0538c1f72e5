// The shell call in the page: an address opens in a new tab of the browser.
#include "PageAddress.h"
#include "Shell.h"

#include <emscripten.h>

#include <cstring>
#include <string_view>

namespace {

EM_JS(int, OpenInNewTab, (const char* address), {
  if (typeof window === "undefined") return 0;
  // With "noopener" the browser gives no handle of the new tab, opened or not.
  window.open(UTF8ToString(address), "_blank", "noopener");
  return 1;
});

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string PageAddress(const std::string& target) {
  constexpr std::string_view kFile = "file://";
  if (StartsWith(target, kFile)) {
    const std::string path = target.substr(kFile.size());
    return StartsWith(path, "/") ? path : std::string();
  }
  if (StartsWith(target, "/")) return StartsWith(target, "//") ? std::string() : target;
  for (const std::string_view scheme : {"https://", "http://", "mailto:"})
    if (StartsWith(target, scheme) && target.size() > scheme.size()) return target;
  return {};
}

extern "C" HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int32_t) {
  if (verb == nullptr || std::strcmp(verb, "open") != 0) return SE_ERR_NOASSOC;
  if (file == nullptr || *file == '\0') return SE_ERR_FNF;
  const std::string address = PageAddress(file);
  if (address.empty()) return SE_ERR_FNF;
  return OpenInNewTab(address.c_str()) != 0 ? kShellExecuteDone : SE_ERR_NOASSOC;
}
