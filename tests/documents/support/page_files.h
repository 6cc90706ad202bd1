// Page files made by the tests: PDF documents of several pages (of bars, or of given images) and PNG images, and their modification times.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// A PDF of `pages` pages, 50 x 100 points, page p holding p black bars.
void MakePdf(const std::string& path, int pages);
// A PDF of a page for each PNG image, the image at the top of a page as tall
// as the height the program renders PDF pages to, one point a pixel (so that
// each page reads as its image does). False when an image can't be read or
// the PDF can't be written.
bool MakeImagesPdf(const std::string& path, const std::vector<std::string>& images);
// A white PNG with a black rectangle (l, t, r, b) in it.
void MakePng(const std::string& path, int width, int height, int l, int t, int r, int b);
// Sets the file's modification time.
void SetModificationTime(const std::string& path, time_t when);
