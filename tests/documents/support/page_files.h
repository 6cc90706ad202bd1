// Page files made by the tests: PDF documents of several pages and PNG images, and their modification times.
#pragma once

#include <ctime>
#include <string>

// A PDF of `pages` pages, 50 x 100 points, page p holding p black bars.
void MakePdf(const std::string& path, int pages);
// A white PNG with a black rectangle (l, t, r, b) in it.
void MakePng(const std::string& path, int width, int height, int l, int t, int r, int b);
// Sets the file's modification time.
void SetModificationTime(const std::string& path, time_t when);
