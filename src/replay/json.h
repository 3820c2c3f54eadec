// The one JSON string writer of the trace, the verdicts and the page's
// answers, so that none of them can quote a name differently.
#pragma once

#include <string>

// Appends `text` as a JSON string: quotes and backslashes escaped, every
// control byte as \u00XX, so nothing can break the line or the quoting.
void append_json_string(std::string& out, const std::string& text);
void append_json_string(std::string& out, const char* text);
