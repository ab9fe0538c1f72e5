// What an address the program opens is in the page: a file address or an absolute path names a
// file on the page's own server (the program's folder is the page's folder there); a web or mail
// address stays as it is. Other schemes (script, data) are never opened from the page.
#pragma once

#include <string>

// The address to open, or "" for one the page does not open.
std::string PageAddress(const std::string& target);
