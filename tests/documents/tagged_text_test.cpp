// Tagged text: line layout of the writer, word rules of the reader, round trips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <limits>
#include <utility>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "documents/tagged_text.h"
#include "tests/support/test_locale.h"
#include "toolkit/base/figures.h"

namespace {

// A stream in a temporary file: write with the writer, then read it back.
class TaggedText : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
    SetFluxTexte(file_);
  }
  void TearDown() override {
    SetFluxTexte(nullptr);
    std::fclose(file_);
  }
  std::string Contents() {
    std::fflush(file_);
    std::rewind(file_);
    std::string s;
    for (int c; (c = std::getc(file_)) != EOF;) s.push_back(static_cast<char>(c));
    return s;
  }
  void StartReading() {
    std::fflush(file_);
    std::rewind(file_);
    SetFluxTexte(file_);
  }
  void Load(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    StartReading();
  }
  FILE* file_ = nullptr;
};

TEST_F(TaggedText, BlockLinesBeginWithNewlineAndIndentation) {
  EXPECT_TRUE(DebutBloc("DebutPage"));
  EXPECT_TRUE(EcritCleCourt("NbPortees", 2));
  EXPECT_TRUE(FinBloc("FinPage"));
  EXPECT_EQ(Contents(), "\nDebutPage \n\t NbPortees 2 \nFinPage ");
}

TEST_F(TaggedText, WriterEdgeCases) {
  EXPECT_TRUE(FinBloc("FinRien"));
  EXPECT_EQ(ProfondeurFluxTexte(), 0);
  DebutBloc("A");
  DebutBlocNumero("B", 3);
  EXPECT_TRUE(EcritMot(""));
  EXPECT_TRUE(EcritCleReel("Reel", 1.5f));
  EXPECT_TRUE(EcritCleRect("Rect", 20, 10, 220, 110));
  EXPECT_TRUE(EcritTexte(""));
  FinBlocNumero("FinB", 3);
  FinBloc("FinA");
  EXPECT_EQ(Contents(),
            "\nFinRien \nA \n\t B 3 \n\t \t \n\t \t Reel 1.500 \n\t \t Rect 10 20 110 220 "
            "\n\t FinB 3 \nFinA ");
}

TEST_F(TaggedText, FailedWriteAnswersFalse) {
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  SetFluxTexte(full);
  EXPECT_FALSE(EcritCleCourt("Cle", 1));
  EXPECT_FALSE(DebutBloc("DebutX"));
  SetFluxTexte(file_);
  std::fclose(full);
}

// Values of every form written inside a block and read back by a handler.
struct Values {
  int32_t big = 0, small = 0;
  int16_t shortMax = 0, shortMin = 0, negative = 0;
  float real = 0, negReal = 0;
  char text[256] = "";
  char high[256] = "";
  bool flag = false, after = false;
  int16_t top = -1, left = -1, bottom = -1, right = -1;
};
Values* gValues = nullptr;

bool ReadValue(const char* key) {
  Values& v = *gValues;
  if (!std::strcmp(key, "Grand")) v.big = LitEntier();
  else if (!std::strcmp(key, "Petit")) v.small = LitEntier();
  else if (!std::strcmp(key, "CourtMax")) v.shortMax = LitCourt();
  else if (!std::strcmp(key, "CourtMin")) v.shortMin = LitCourt();
  else if (!std::strcmp(key, "Negatif")) v.negative = LitCourt();
  else if (!std::strcmp(key, "Reel")) v.real = LitReel();
  else if (!std::strcmp(key, "ReelNegatif")) v.negReal = LitReel();
  else if (!std::strcmp(key, "Texte")) LitChaine(v.text, sizeof v.text);
  else if (!std::strcmp(key, "Octets")) LitChaine(v.high, sizeof v.high);
  else if (!std::strcmp(key, "Drapeau")) v.flag = true;
  else if (!std::strcmp(key, "Apres")) v.after = LitCourt() == 7;
  else if (!std::strcmp(key, "Zone")) LitRect(&v.top, &v.left, &v.bottom, &v.right);
  else IgnoreLigne();
  return true;
}

TEST_F(TaggedText, RoundTripOfEveryValueForm) {
  const char high[] = "\xe9t\xe9 \x80\xff caf\xc3\xa9";
  DebutBloc("DebutTest");
  EcritCleEntier("Grand", INT32_MAX);
  EcritCleEntier("Petit", INT32_MIN);
  EcritCleCourt("CourtMax", INT16_MAX);
  EcritCleCourt("CourtMin", INT16_MIN);
  EcritCleCourt("Negatif", -12);
  EcritCleReel("Reel", 3.14159f);
  EcritCleReel("ReelNegatif", -0.0005f);
  EcritCleChaine("Texte", "  deux mots  et blancs ");
  EcritCleChaine("Octets", high);
  EcritCleMot("Inconnu", "mot");
  EcritMot("Drapeau");
  EcritCleCourt("Apres", 7);
  EcritCleRect("Zone", 20, 10, 220, 110);
  FinBloc("FinTest");

  StartReading();
  Values v;
  gValues = &v;
  EXPECT_TRUE(LitBloc("DebutTest", nullptr));
  EXPECT_TRUE(LitBloc("FinTest", ReadValue));
  EXPECT_EQ(v.big, INT32_MAX);
  EXPECT_EQ(v.small, INT32_MIN);
  EXPECT_EQ(v.shortMax, INT16_MAX);
  EXPECT_EQ(v.shortMin, INT16_MIN);
  EXPECT_EQ(v.negative, -12);
  EXPECT_FLOAT_EQ(v.real, 3.142f);  // written "%.3f"
  EXPECT_FLOAT_EQ(v.negReal, -0.001f);
  EXPECT_STREQ(v.text, "  deux mots  et blancs ");
  EXPECT_STREQ(v.high, high);
  EXPECT_TRUE(v.flag);
  EXPECT_TRUE(v.after);
  EXPECT_EQ(v.top, 20);
  EXPECT_EQ(v.left, 10);
  EXPECT_EQ(v.bottom, 220);
  EXPECT_EQ(v.right, 110);
  EXPECT_TRUE(FinFluxTexte() || !LitMot(v.text, 255) || v.text[0] == 0);
}

// A figure written to read back as the very float it was: with 3 decimals
// where they keep it (as every "%.3f" reader expects them), with as many as
// it takes otherwise, never with an exponent (a word ends at its '-'). The
// floats of the scales a page is read at, swept, each read back bit for bit.
TEST_F(TaggedText, AnExactFigureReadsBackAsTheVeryFloatItWas) {
  const struct {
    float valeur;
    const char* texte;
  } cas[] = {
      {0.0f, "0.000"},
      {-0.0f, "-0.000"},
      {1.3f, "1.300"},
      {0.8f, "0.800"},
      {1.23456f, "1.23456"},
      {1.4227049350738525f, "1.4227049"},  // a scale the automatic rule measured
      {1.0f + 0x1p-23f, "1.0000001"},
      {-0.0005f, "-0.0005"},
      {1e-7f, "0.0000001"},
      {0x1p-149f, "0.000000000000000000000000000000000000000000001"},
      {3.4028234663852886e38f, "340282346638528859811704183484516925440.000"},
  };
  for (const auto& c : cas) {
    ASSERT_TRUE(EcritReelExact(c.valeur));
    EXPECT_TRUE(EcritTexte("\n"));
  }
  std::vector<float> balayees;
  for (float v = 0x1p-7f; v < 64.0f; v = std::nextafter(v + v * 0x1p-12f, 64.0f)) balayees.push_back(v);
  DebutBloc("DebutReels");
  for (const float v : balayees) EcritCleReelExact("Reel", v);
  FinBloc("FinReels");
  const std::string texte = Contents();
  StartReading();
  for (const auto& c : cas) {
    char mot[256];
    ASSERT_TRUE(LitMot(mot, 255));
    EXPECT_STREQ(mot, c.texte);
    const float lue = ReadInC(mot);
    EXPECT_EQ(std::memcmp(&lue, &c.valeur, sizeof lue), 0) << c.texte;
  }
  std::vector<float> lues;
  static std::vector<float>* gLues = nullptr;
  gLues = &lues;
  ASSERT_TRUE(LitBloc("DebutReels", nullptr));
  ASSERT_TRUE(LitBloc("FinReels", [](const char* cle) {
    if (!std::strcmp(cle, "Reel")) gLues->push_back(LitReel());
    return true;
  }));
  ASSERT_EQ(lues.size(), balayees.size());
  EXPECT_EQ(std::memcmp(lues.data(), balayees.data(), lues.size() * sizeof(float)), 0);
  std::istringstream mots(texte);
  for (std::string mot; mots >> mot;) {
    if (mot != "Reel" || !(mots >> mot)) continue;
    const size_t point = mot.find('.');
    ASSERT_NE(point, std::string::npos) << mot;
    EXPECT_GE(mot.size() - point - 1, 3u) << mot;
    EXPECT_EQ(mot.find_first_not_of("0123456789.", mot[0] == '-'), std::string::npos) << mot;
  }
}

// The floats of the files, written as a figure's key under the C locale and
// under a locale with a decimal comma, and read back under each: an exact
// figure is the very float, bit for bit; a "%.3f" figure is the printed
// figure (with a point under both) and reads as that figure's float.
TEST_F(TaggedText, FiguresReadBackAlikeUnderEveryLocale) {
  for (const char* ecriture : {"C", kCommaLocale}) {
    for (const char* lecture : {"C", kCommaLocale}) {
      SCOPED_TRACE(std::string("written under ") + ecriture + ", read under " + lecture);
      ASSERT_EQ(std::fseek(file_, 0, SEEK_SET), 0);
      ASSERT_EQ(ftruncate(fileno(file_), 0), 0);
      SetFluxTexte(file_);
      {
        ScopedLocale locale(ecriture);
        ASSERT_TRUE(locale.ok());
        DebutBloc("DebutReels");
        for (const FileFigure& c : kFileFigures) {
          ASSERT_TRUE(EcritCleReelExact("Exact", c.value));
          ASSERT_TRUE(EcritCleReel("Imprime", c.value));
        }
        FinBloc("FinReels");
      }
      const std::string texte = Contents();
      for (const FileFigure& c : kFileFigures)
        EXPECT_NE(texte.find(std::string("Imprime ") + c.printed + " "), std::string::npos) << c.printed;
      ScopedLocale locale(lecture);
      ASSERT_TRUE(locale.ok());
      StartReading();
      static std::vector<std::pair<std::string, float>>* gLus = nullptr;
      std::vector<std::pair<std::string, float>> lus;
      gLus = &lus;
      ASSERT_TRUE(LitBloc("DebutReels", nullptr));
      ASSERT_TRUE(LitBloc("FinReels", [](const char* cle) {
        gLus->emplace_back(cle, LitReel());
        return true;
      }));
      ASSERT_EQ(lus.size(), 2 * std::size(kFileFigures)) << texte;
      for (size_t i = 0; i < std::size(kFileFigures); ++i) {
        const FileFigure& c = kFileFigures[i];
        const float exacte = lus[2 * i].second, imprimee = lus[2 * i + 1].second, attendue = ReadInC(c.printed);
        EXPECT_EQ(std::memcmp(&exacte, &c.value, sizeof exacte), 0) << c.value << " read " << exacte;
        EXPECT_EQ(std::memcmp(&imprimee, &attendue, sizeof imprimee), 0) << c.printed << " read " << imprimee;
      }
    }
  }
}

// A figure's value as the program once wrote it under a locale with a
// decimal comma is read as it meant, and so is each truncated or corrupt
// figure as a person would take it; the key after it is read as it stands
// (nothing more than the figure is taken), under both locales.
TEST_F(TaggedText, AFigureWithADecimalCommaOrCorruptReadsAsItMeant) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    std::string texte;
    float valeur;
  } cas[] = {
      {"1,4227049", 1.4227049f},
      {"16,347", 16.347f},
      {"0,500", 0.5f},
      {"-0,500", -0.5f},
      {"2,000", 2.0f},
      {"1.4227049", 1.4227049f},
      {"1,", 1.0f},
      {"-", 0.0f},
      {",5", 0.5f},
      {"1,5,5", 1.5f},
      {"1,5.5", 1.5f},
      {std::string(300, '7'), inf},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"inf", inf},
      {"1e39", inf},
      {"1e-5", 1.0f},  // a word ends at '-'
      {"x.y.z", 0.0f},
  };
  for (const char* lecture : {"C", kCommaLocale}) {
    ScopedLocale locale(lecture);
    ASSERT_TRUE(locale.ok());
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(lecture) + ": " + c.texte.substr(0, 20));
      ASSERT_EQ(std::fseek(file_, 0, SEEK_SET), 0);
      ASSERT_EQ(ftruncate(fileno(file_), 0), 0);
      Load("DebutTest \n\t Reel " + c.texte + " \n\t Apres 7 \nFinTest ");
      Values v;
      v.real = -123.0f;
      gValues = &v;
      ASSERT_TRUE(LitBloc("DebutTest", nullptr));
      EXPECT_TRUE(LitBloc("FinTest", ReadValue));
      if (std::isnan(c.valeur)) {
        EXPECT_TRUE(std::isnan(v.real)) << v.real;
      } else {
        EXPECT_EQ(std::memcmp(&v.real, &c.valeur, sizeof v.real), 0) << v.real;
      }
      EXPECT_TRUE(v.after) << "the key after the figure";
    }
    // At the very end of the input: the figure, and the end found by the next read.
    for (const char* fin : {"1,", "1,5", "-0,5"}) {
      ASSERT_EQ(std::fseek(file_, 0, SEEK_SET), 0);
      ASSERT_EQ(ftruncate(fileno(file_), 0), 0);
      Load(fin);
      EXPECT_EQ(LitReel(), KivoReadFigureFloatOrComma(fin)) << fin;
      char mot[256];
      EXPECT_TRUE(!LitMot(mot, 255) || mot[0] == 0) << fin;
      EXPECT_FALSE(LitMot(mot, 255)) << fin;
    }
  }
}

TEST_F(TaggedText, WordRules) {
  std::string long300(300, 'x');
  long300[255] = 'Y';  // the 256th character, lost
  Load("  a-b  -12 \"q w\xc8 " + long300 + " fin");
  char w[256];
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "a");
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "b");
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "-12");
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "\"q");
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "w\xc8");
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_EQ(std::string(w), std::string(255, 'x'));
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_EQ(std::string(w), std::string(44, 'x'));
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "fin");
  EXPECT_FALSE(LitMot(w, 255));
}

TEST_F(TaggedText, InputEndingWhileSkippingGivesOneEmptyWord) {
  Load("mot   ");
  char w[256];
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "mot");
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "");
  EXPECT_FALSE(LitMot(w, 255));
  EXPECT_EQ(LitEntier(), 0);
  EXPECT_FALSE(LitBooleen());
}

TEST_F(TaggedText, Booleans) {
  Load("true TRUE 1 yes 0 TrUe");
  const bool expected[] = {true, true, true, false, false, true};
  for (bool e : expected) EXPECT_EQ(LitBooleen(), e);
}

TEST_F(TaggedText, MissingNumbersReadAsZeroAndRectFieldsStay) {
  Load("abc 12abc x 5");
  EXPECT_EQ(LitCourt(), 0);
  EXPECT_EQ(LitEntier(), 12);
  int16_t top = 1, left = 2, bottom = 3, right = 4;
  LitRect(&top, &left, &bottom, &right);  // "x" into left, 5 into top, the rest missing
  EXPECT_EQ(left, 2);
  EXPECT_EQ(top, 5);
  EXPECT_EQ(right, 4);
  EXPECT_EQ(bottom, 3);
}

// A quoted string holds every byte but '"': a text holding one is written up
// to it, what every reader reads of it, and nothing of the rest reaches the
// file to be read as words or as another string.
TEST_F(TaggedText, StringHoldingAQuoteIsCutThere) {
  EXPECT_FALSE(ChaineEnregistrable("avant\"apres"));
  EXPECT_TRUE(ChaineEnregistrable("d\nFinDocument x\t\x01\xff"));
  EXPECT_TRUE(ChaineEnregistrable(""));
  EcritCleChaine("Nom", "avant\"apres\nFinDocument \"");
  EcritCleCourt("Apres", 7);
  EXPECT_EQ(Contents(), "\nNom \"avant\" \nApres 7 ");
  StartReading();
  char w[256];
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "Nom");
  char text[256] = "garde";
  LitChaine(text, sizeof text);
  EXPECT_STREQ(text, "avant");
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "Apres");
}

// Line breaks, tabs and control bytes are a string's bytes like any other:
// written as they are, read back whole through the closing quote.
TEST_F(TaggedText, StringHoldingLineBreaksIsReadBackWhole) {
  const char chemin[] = "/home/user/d\nFinDocument x\r\n\t DebutPage \x01/page.png";
  DebutBloc("DebutDocument");
  EcritCleChaine("Chemin", chemin);
  EcritCleCourt("Apres", 7);
  FinBloc("FinDocument");
  StartReading();
  Values v;
  gValues = &v;
  EXPECT_TRUE(LitBloc("DebutDocument", nullptr));
  char w[256];
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "Chemin");
  char text[256] = "";
  EXPECT_TRUE(LitChaine(text, sizeof text));
  EXPECT_STREQ(text, chemin);
  EXPECT_TRUE(LitBloc("FinDocument", ReadValue));
  EXPECT_TRUE(v.after);
}

TEST_F(TaggedText, StringIsCutToItsBuffer) {
  Load("\"abcdefgh\" suite");
  char text[5];
  LitChaine(text, sizeof text);
  EXPECT_STREQ(text, "abcd");
  char w[256];
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "suite");
  LitMot(w, 255);
  std::strcpy(text, "keep");
  LitChaine(text, sizeof text);  // at the end: the buffer is left as it was
  EXPECT_STREQ(text, "keep");
}

// A string is whole only with its closing quote: one the input cuts is
// said to be no string (what was read of it is still given).
TEST_F(TaggedText, AStringCutBeforeItsClosingQuoteIsNoWholeString) {
  const struct {
    const char* input;
    bool whole;
    const char* text;
  } cases[] = {
      {"\"two.png\" suite", true, "two.png"}, {"  \"\"", true, ""},  {"\"two.", false, "two."},
      {"\"", false, ""},                       {"no quote", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    FILE* input = std::tmpfile();
    ASSERT_NE(input, nullptr);
    std::fputs(c.input, input);
    std::rewind(input);
    SetFluxTexte(input);
    char text[64] = "garde";
    EXPECT_EQ(LitChaine(text, sizeof text), c.whole);
    EXPECT_STREQ(text, c.text);
    SetFluxTexte(file_);
    std::fclose(input);
  }
}

TEST_F(TaggedText, HeaderTextIsSkippedUpToTheStartWord) {
  Load("Some free text\nover two lines\n\nDebutDocument \n\t NomDocument \"x\" ");
  EXPECT_TRUE(LitBloc("DebutDocument", nullptr));
  char w[256];
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "NomDocument");
}

int gDepth = 0;
bool Nested(const char* key) {
  if (!std::strcmp(key, "DebutInterne")) {
    ++gDepth;
    return LitBloc("FinInterne", Nested);
  }
  return true;
}

TEST_F(TaggedText, FileEndingInsideABlockFailsEveryEnclosingBlock) {
  Load("\nDebutExterne \n\t DebutInterne \n\t \t Cle 1 ");
  gDepth = 0;
  EXPECT_TRUE(LitBloc("DebutExterne", nullptr));
  EXPECT_FALSE(LitBloc("FinExterne", Nested));
  EXPECT_EQ(gDepth, 1);
}

bool Refuse(const char* key) { return std::strcmp(key, "Mauvais") != 0; }

TEST_F(TaggedText, HandlerRefusalEndsTheBlock) {
  Load("Bon Mauvais FinBloc");
  EXPECT_FALSE(LitBloc("FinBloc", Refuse));
}

TEST_F(TaggedText, IgnoreLigneStopsAfterTheNewline) {
  Load("un deux\ntrois");
  IgnoreLigne();
  char w[256];
  ASSERT_TRUE(LitMot(w, 255));
  EXPECT_STREQ(w, "trois");
  IgnoreLigne();
  EXPECT_TRUE(FinFluxTexte());
}

// Hand-edited files: a key or value that ends at the line break leaves the
// next line whole for the next key.
int16_t gApres = 0;
bool ReadAfterUnknown(const char* key) {
  if (!std::strcmp(key, "Apres")) gApres = LitCourt();
  else if (!std::strcmp(key, "Partiel")) {
    LitCourt();
    IgnoreLigne();
  } else IgnoreLigne();
  return true;
}

// A key a reader does not read is passed over by its values, not by its line:
// a quoted string among them is one value, whatever it holds, so a line break
// in it and the words after that break ("FinDocument", "Apres") are the
// string's. Each skip a reader makes: the rest of the line (IgnoreLigne),
// word by word (the handler answers true), and with no handler at all.
enum class Saut { Ligne, Mot, SansGestionnaire };
Saut gSaut = Saut::Ligne;
bool ReadPastStrings(const char* key) {
  if (!std::strcmp(key, "Apres")) gApres = LitCourt();
  else if (gSaut == Saut::Ligne) IgnoreLigne();
  return true;
}

TEST_F(TaggedText, ASkippedKeysQuotedValueIsPassedOverWhole) {
  struct Case {
    const char* name;
    std::string text;
    bool whole;  // the block's end word is read, the one before "Suite"
    int16_t apres;
  };
  const std::string fin = " \nFinDocument Suite";
  const Case cases[] = {
      {"a path with a line break and its number", "Auteur \"/a\nFinDocument\n.png\" 1 \nApres 7" + fin, true, 7},
      {"the break first and last", "Nom \"\nFinDocument\n\" \nApres 7" + fin, true, 7},
      {"a key of the next line in it", "Apres 7 \nNom \"x\nApres 3 \" " + fin, true, 7},
      {"an empty string", "Nom \"\" \nApres 7" + fin, true, 7},
      {"a long string", "Nom \"" + std::string(300, 'z') + "\nFinDocument\" 2 \nApres 7" + fin, true, 7},
      {"CR LF line ends", "Nom \"a\r\nFinDocument\" \r\nApres 7 \r\nFinDocument Suite", true, 7},
      // Written before a quote ended a string: the rest of the text stands on the line, and passes with it.
      {"an older string cut at its quote", "Nom \"a\"b.png\" \nApres 7" + fin, true, 7},
      // Cut short: the string, and the block, never end.
      {"cut inside the string", "Nom \"a\nFinDocument ", false, 0},
      {"cut after the opening quote", "Nom \"", false, 0},
  };
  for (Saut saut : {Saut::Ligne, Saut::Mot, Saut::SansGestionnaire}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (saut == Saut::Ligne ? ", by line" : saut == Saut::Mot ? ", by word" : ", no handler"));
      std::rewind(file_);
      ASSERT_EQ(ftruncate(fileno(file_), 0), 0);
      Load(c.text);
      gApres = 0;
      gSaut = saut;
      EXPECT_EQ(LitBloc("FinDocument", saut == Saut::SansGestionnaire ? nullptr : ReadPastStrings), c.whole);
      char w[256] = "";
      if (c.whole) {
        EXPECT_TRUE(LitMot(w, 255));
        EXPECT_STREQ(w, "Suite");
      }
      if (saut != Saut::SansGestionnaire) {
        EXPECT_EQ(gApres, c.apres);
      }
    }
  }
}

TEST_F(TaggedText, IgnoreLigneKeepsTheLineAfterAWordEndingAtTheBreak) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"unknown key alone on its line", "Inconnu\nApres 7\nFin"},
      {"unknown key with values", "Inconnu 1 2\nApres 7\nFin"},
      {"value read, then the rest ignored", "Partiel 5\nApres 7\nFin"},
      {"value and a trailing blank", "Partiel 5 \nApres 7 \nFin"},
      {"CR LF line ends", "Inconnu\r\nApres 7\r\nFin"},
      {"unknown key at the end of the input", "Apres 7\nInconnu"},
  };
  for (const Case& c : cases) {
    std::rewind(file_);
    ASSERT_EQ(ftruncate(fileno(file_), 0), 0);
    gApres = 0;
    Load(c.text);
    LitBloc("Fin", ReadAfterUnknown);
    EXPECT_EQ(gApres, 7) << c.name;
  }
}

}  // namespace
