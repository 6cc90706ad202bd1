// The resource compiler's source language, compiled into the current resource file.
#pragma once

#include <string>
#include <string_view>

// A source holds resource definitions, each a type keyword, an id, an
// optional name and a body in braces; '#' starts a comment to the end of
// the line:
//
//   STR  128 "Greeting" { "Hello" }              'STR ': one Pascal string
//   STR# 1000 { "first" "second" }                'STR#': a count and strings
//   data 'abcd' 129 "Raw" { hex "DEAD BEEF" text "abc" byte 1 word -2 long 3 pstring "x" }
//
// Strings take the escapes \n \r \t \\ \" \' and \xNN; their bytes are
// stored as written (UTF-8 sources give UTF-8 text). Each keyword has its own
// body compiler in a table, so typed forms ('MENU', 'DLOG', ...) are added
// as a row and a function.
//
// Compiles every definition with AddResource into the current resource
// file. Returns the number of resources, or -1 with "name:line: message" in
// `error`.
int CompileResourceSource(std::string_view text, const char* sourceName, std::string* error);
