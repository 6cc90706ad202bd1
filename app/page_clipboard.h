// The Edit menu's page commands: a whole page, with its settings and command areas, through the clipboard entry 'Tsfs'.
#pragma once

#include <cstddef>
#include <cstdint>

#include "documents/document.h"

constexpr uint32_t kTypeScrapPage = 0x54736673;  // 'Tsfs'
// The entry: the page record in 1110 bytes (its handle fields zero), a
// 16-bit count n of command areas, then the n areas of 16 bytes each; in the
// machine's own byte order (the entry never leaves the machine). The
// record's byte kOctetSensEchellePdf says whose its PDF scale is: its
// SensEchellePdf plus 1; older programs left it 0, unsaid.
constexpr int32_t kTaillePageScrap = 1110;
constexpr int32_t kOctetSensEchellePdf = 1107;
constexpr int32_t kTailleEnteteScrap = kTaillePageScrap + 2;
constexpr int32_t kTailleAireScrap = 16;

// The entry of a page (its areas from its command-area handle); its size,
// 0 when the buffer is too small.
int32_t EcritPageScrap(const PageDocument* page, uint8_t* tampon, int32_t taille);
// A page record from an entry: false, the page untouched, unless the size is
// exactly 1112 + 16 x count with a count of 0 or more. The page gets no icon,
// no spools and its own copy of the areas (none when they cannot be had).
bool LitPageScrap(const uint8_t* donnees, int32_t taille, PageDocument* page);

void Annule();
void Coupe();
void Copie();
void ColleRemplace();
void SupprimePage();
void Colle();
// True when the clipboard holds a page (the Edit menu's paste items).
bool PageDansScrap();
