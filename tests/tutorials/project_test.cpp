// Project step and object arrays, and project files loaded into them:
// header, steps, objects, packed and nested packed blocks, bad files.
#include <cstdio>
#include <cstring>
#include <string>

#include "services/app_strings.h"
#include "tests/support/heap_requests.h"
#include "tests/tutorials/support/tutorials_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/copybits.h"
#include "tools/lzh_encoder.h"
#include "tutorials/player.h"
#include "tutorials/project.h"

namespace {

using project_writer::Chunks;
using project_writer::Tag;

using ProjectArrays = TutorialsTest;
using ProjectFiles = TutorialsTest;

TEST_F(ProjectArrays, InsertClampsAndNewStepHasDefaults) {
  for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(InsereLigneVueTexte(&projet_, i), i);
  LigneVueTexteIndex(&projet_, 0)->son = 7;
  EXPECT_EQ(InsereLigneVueTexte(&projet_, 10), 3);
  EXPECT_EQ(InsereLigneVueTexte(&projet_, 0), 0);  // the others move up
  EXPECT_EQ(NbLignesVueTexte(&projet_), 5);
  EXPECT_EQ(LigneVueTexteIndex(&projet_, 1)->son, 7);
  const LigneVueTexte* l = LigneVueTexteIndex(&projet_, 0);
  EXPECT_EQ(l->duree, 1000);
  EXPECT_EQ(l->drapeauxImage, 1);
  EXPECT_EQ(l->image, nullptr);
  EXPECT_EQ(l->imageCurseur, nullptr);
  EXPECT_EQ(NbStylesLigne(l), 0);
}

TEST_F(ProjectArrays, EmptyDeleteAndClear) {
  InsereLigneVueTexte(&projet_, 0);
  InsereLigneVueTexte(&projet_, 1);
  LigneVueTexte* l = LigneVueTexteIndex(&projet_, 1);
  l->image = NewHandle(10, FourCC("test"));
  l->son = 3;
  const int16_t o = AjouteStyleLigne(l);
  StyleLigneIndex(l, o)->donnees = NewHandle(4, FourCC("test"));
  for (int16_t bad : {int16_t{-1}, int16_t{2}, int16_t{100}}) {
    VideLigneVueTexte(&projet_, bad);
    SupprimeLigneVueTexte(&projet_, bad);
  }
  EXPECT_EQ(NbLignesVueTexte(&projet_), 2);
  VideLigneVueTexte(&projet_, 1);
  l = LigneVueTexteIndex(&projet_, 1);
  EXPECT_EQ(l->image, nullptr);
  EXPECT_EQ(l->styles, nullptr);
  EXPECT_EQ(l->son, 3);  // the step stays
  SupprimeLigneVueTexte(&projet_, 0);
  EXPECT_EQ(NbLignesVueTexte(&projet_), 1);
  SupprimeLigneVueTexte(&projet_, 0);
  EXPECT_EQ(projet_.lignes, nullptr);
  projet_.largeur = 5;
  EXPECT_EQ(VideVueTexte(&projet_), 0);
  EXPECT_EQ(projet_.largeur, 0);
}

TEST_F(ProjectArrays, ObjectsDefaultsMusicAndMemoryFailure) {
  InsereLigneVueTexte(&projet_, 0);
  LigneVueTexte* l = LigneVueTexteIndex(&projet_, 0);
  EXPECT_EQ(TrouveStyleMusique(l), -1);
  EXPECT_EQ(AjouteStyleLigne(l), 0);
  EXPECT_EQ(AjouteStyleLigne(l), 1);
  const StyleLigne* s = StyleLigneIndex(l, 0);
  EXPECT_EQ(s->type, 0);
  EXPECT_EQ(s->police, 20);
  EXPECT_EQ(s->taille, 14);
  EXPECT_EQ(s->style, 1);
  EXPECT_EQ(s->justification, 1);
  EXPECT_EQ(s->couleurBulle.red, 0xFFFF);
  EXPECT_EQ(s->couleurBulle.green, 0xF96D);
  EXPECT_EQ(s->couleurBulle.blue, 0xC7AC);
  StyleLigneIndex(l, 1)->type = kObjetMusique;
  EXPECT_EQ(TrouveStyleMusique(l), 1);
  EXPECT_TRUE(LigneAStyleMusique(l));
  // A failed allocation is reported as a failure, and nothing is appended.
  InsereLigneVueTexte(&projet_, 1);
  FailAllocations(true);
  EXPECT_EQ(AjouteStyleLigne(LigneVueTexteIndex(&projet_, 1)), -1);
  VueTexte vide{};
  EXPECT_EQ(InsereLigneVueTexte(&vide, 0), -1);
  FailAllocations(false);
  EXPECT_EQ(NbStylesLigne(LigneVueTexteIndex(&projet_, 0)), 2);
  EXPECT_EQ(NbStylesLigne(LigneVueTexteIndex(&projet_, 1)), 0);
  EXPECT_EQ(LigneVueTexteIndex(&projet_, 1)->styles, nullptr);
  EXPECT_EQ(vide.lignes, nullptr);
}

Chunks Step(int16_t durationMs, const project_writer::Bytes& frame, uint8_t marker) {
  Chunks c;
  c.Open(Tag("begf"));
  c.Short(Tag("nbms"), durationMs);
  c.Byte(Tag("nbml"), marker);
  c.Chunk(Tag("rwdt"), frame);
  c.Open(Tag("endf"));
  return c;
}

std::vector<uint8_t> Markers(VueTexte* p) {
  std::vector<uint8_t> m;
  for (int16_t i = 0; i < NbLignesVueTexte(p); ++i) m.push_back(LigneVueTexteIndex(p, i)->octetEtape);
  return m;
}

TEST_F(ProjectFiles, HeaderOnlyGivesNoStepsAndTheSize) {
  Chunks c;
  c.Header(320, 200, 2, "author").End();
  EXPECT_TRUE(ChargeProjet(&projet_, WriteProject("header.vlt", c).c_str()));
  EXPECT_EQ(NbLignesVueTexte(&projet_), 0);
  EXPECT_EQ(projet_.largeur, 320);
  EXPECT_EQ(projet_.hauteur, 200);
  EXPECT_STREQ(projet_.createur, "author");
  EXPECT_EQ(projet_.etapeMaxLisible, 9999);
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(ChargeProjet(&projet_, Path("missing.vlt").c_str()));
}

TEST_F(ProjectFiles, TooRecentVersionStopsAfterTheHeader) {
  OpenApplicationResources();
  Chunks c;
  c.Raw(Step(500, {}, 1).bytes());
  c.Header(10, 10, 3).Raw(Step(500, {}, 2).bytes()).End();
  const std::string fichier = WriteProject("v3.vlt", c);
  // Said in the interface's language.
  const struct {
    int16_t langue;
    const char* texte;
  } cases[] = {{kLangueAnglais, "This tutorial file is too recent. Please update your plug-in"},
               {kLangueFrancais, "Ce tutoriel est trop récent pour cette version de ZInT : mettez ZInT à jour."}};
  const int16_t avant = LangueInterface;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.langue);
    LangueInterface = k.langue;
    Errors().clear();
    VideProjetLecteur(&projet_);
    projet_ = VueTexte{};
    ChargeProjet(&projet_, fichier.c_str());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], k.texte);
    EXPECT_EQ(Markers(&projet_), std::vector<uint8_t>({1}));
  }
  LangueInterface = avant;
}

TEST_F(ProjectFiles, StepAndObjectFields) {
  Chunks c;
  c.Header(40, 30, 2);
  c.Open(Tag("begf"));
  c.Long(Tag("nblo"), 2500).Short(Tag("cptt"), 6).Short(Tag("frrf"), 0);
  c.Rect(Tag("rfrc"), 1, 2, 17, 18).Rect(Tag("rfrd"), 5, 6, 21, 22).Byte(Tag("rfrb"), 4);
  c.Chunk(Tag("frcd"), {0, 1, 2});
  c.Chunk(Tag("zzzz"), {9, 9, 9, 9, 9});  // unknown: skipped
  c.Open(Tag("bego"));
  c.Short(Tag("objt"), 3).Rect(Tag("objr"), 10, 11, 30, 31).Point(Tag("obpp"), 7, 8).Point(Tag("obpr"), 9, 10);
  c.Short(Tag("osze"), 18).Short(Tag("ofac"), 2).Colour(Tag("ofrc"), 0x1FFFF, 2, 3).Colour(Tag("obkc"), 4, 5, 6);
  c.Font(99, "no such font anywhere").Chunk(Tag("objd"), {'H', 'i'});
  c.Open(Tag("endo"));
  c.Open(Tag("bego")).Open(Tag("endo"));  // an object without any chunk keeps the defaults
  c.Open(Tag("endf")).End();
  ChargeProjet(&projet_, WriteProject("fields.vlt", c).c_str());
  ASSERT_EQ(NbLignesVueTexte(&projet_), 1);
  LigneVueTexte* l = LigneVueTexteIndex(&projet_, 0);
  EXPECT_EQ(l->chargee, 1);
  EXPECT_EQ(l->duree, 2500);
  EXPECT_EQ(l->drapeauxImage, 6);
  EXPECT_EQ(l->curseurDebut.left, 1);
  EXPECT_EQ(l->curseurDebut.top, 2);
  EXPECT_EQ(l->curseurDebut.right, 17);
  EXPECT_EQ(l->curseurDebut.bottom, 18);
  EXPECT_EQ(l->son, 4);
  ASSERT_NE(l->imageCurseur, nullptr);
  EXPECT_EQ(GetHandleSize(l->imageCurseur), 3);
  ASSERT_EQ(NbStylesLigne(l), 2);
  const StyleLigne* s = StyleLigneIndex(l, 0);
  EXPECT_EQ(s->type, 3);
  EXPECT_EQ(s->rect.left, 10);
  EXPECT_EQ(s->rect.bottom, 31);
  EXPECT_EQ(s->point1.h, 7);
  EXPECT_EQ(s->point1.v, 8);
  EXPECT_EQ(s->taille, 18);
  EXPECT_EQ(s->couleurTexte.red, 0xFFFF);  // low 16 bits
  EXPECT_EQ(s->couleurBulle.blue, 6);
  EXPECT_EQ(s->police, 3);                 // unknown name: the dialog font
  ASSERT_NE(s->donnees, nullptr);
  EXPECT_EQ(std::string(*s->donnees, 2), "Hi");
  const StyleLigne* d = StyleLigneIndex(l, 1);
  EXPECT_EQ(d->police, 20);
  EXPECT_EQ(d->taille, 14);
  EXPECT_EQ(d->style, 1);
  EXPECT_EQ(d->couleurBulle.green, 0xF96D);
}

TEST_F(ProjectFiles, LongStringKeeps254AndStaysInStep) {
  Chunks c;
  c.Open(Tag("entd")).String(Tag("crea"), std::string(300, 'c')).Short(Tag("xize"), 77).Open(Tag("entf"));
  c.Short(Tag("yize"), 55).End();
  ChargeProjet(&projet_, WriteProject("long.vlt", c).c_str());
  EXPECT_EQ(std::strlen(projet_.createur), 254u);
  EXPECT_EQ(projet_.largeur, 77);
  EXPECT_EQ(projet_.hauteur, 55);
}

TEST_F(ProjectFiles, PackedBlocksNestedKeepFileOrder) {
  Chunks innermost;
  innermost.Raw(Step(100, {1, 2}, 4).bytes());
  Chunks inner;
  inner.Raw(Step(100, {1, 2}, 3).bytes()).Packed(innermost).Raw(Step(100, {}, 5).bytes());
  Chunks stored;
  stored.Raw(Step(100, {}, 7).bytes());
  Chunks c;
  c.Header(8, 8, 2).Raw(Step(100, {}, 1).bytes());
  c.Raw(Step(100, {}, 2).bytes()).Packed(inner).Raw(Step(100, {}, 6).bytes()).Packed(stored, true).End();
  ChargeProjet(&projet_, WriteProject("nested.vlt", c).c_str());
  EXPECT_EQ(Markers(&projet_), std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(GetHandleSize(LigneVueTexteIndex(&projet_, 3)->image), 2);
}

TEST_F(ProjectFiles, BadPackedBlocksAreSkipped) {
  // Nested deeper than the limit: the innermost block is skipped.
  Chunks deepest;
  deepest.Raw(Step(100, {}, 9).bytes());
  Chunks level = deepest;
  for (int i = 0; i <= kProfondeurMaxBlocs; ++i) {
    Chunks outer;
    outer.Packed(level);
    level = outer;
  }
  // A block whose stream carries a bad table.
  lzh::BitWriter w;
  w.Put(10, 16);
  w.Put(25, 5);
  project_writer::Bytes bad = {0, 0, 0, 40, 0, 0, 0, 8};
  const project_writer::Bytes stream = w.Finish();
  bad.insert(bad.end(), stream.begin(), stream.end());
  bad.resize(16, 0);
  // A block claiming a huge unpacked size.
  const project_writer::Bytes huge = {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 4, 1, 2, 3, 4};
  Chunks c;
  c.Header(8, 8, 2).Raw(Step(100, {}, 1).bytes()).Raw(level.bytes());
  c.Chunk(Tag("zipb"), bad).Chunk(Tag("zipb"), huge).Chunk(Tag("zipb"), {1, 2});
  c.Raw(Step(100, {}, 2).bytes()).End();
  ChargeProjet(&projet_, WriteProject("bad-blocks.vlt", c).c_str());
  EXPECT_EQ(Markers(&projet_), std::vector<uint8_t>({1, 2}));
}

// All the packed blocks of a project unpack at most the project's budget
// together: a block whose size is over what is left is skipped before it is
// unpacked, whether it follows another block or lies inside one. Blocks are
// stored, so that their sizes are exact: a step block unpacks to 211 bytes,
// a block holding two of them to 462.
TEST_F(ProjectFiles, PackedBlocksShareOneBudgetOfUnpackedBytes) {
  const auto block = [](uint8_t marker) {
    Chunks inner;
    inner.Raw(Step(100, project_writer::Bytes(160, 1), marker).bytes());
    return inner;
  };
  Chunks nested;
  nested.Packed(block(3), true).Packed(block(4), true);
  Chunks siblings;
  siblings.Header(8, 8, 2).Packed(block(1), true).Packed(block(2), true).Packed(nested, true);
  siblings.Raw(Step(100, {}, 9).bytes()).End();
  Chunks inside;
  inside.Header(8, 8, 2).Packed(nested, true).Packed(block(5), true).Raw(Step(100, {}, 9).bytes()).End();
  struct Case {
    const char* name;
    const Chunks* file;
    int32_t budget;
    std::vector<uint8_t> markers;
  };
  const Case cases[] = {
      {"every block within the budget", &siblings, 1 << 20, {1, 2, 3, 4, 9}},
      {"a block over what two others left is skipped whole", &siblings, 600, {1, 2, 9}},
      {"the blocks inside a block count with it", &inside, 462 + 211 + 100, {3, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Chunks& file = *c.file;
    DefinitLimitesBlocsCompactes(kProfondeurMaxBlocs, c.budget);
    ChargeProjet(&projet_, WriteProject("budget.vlt", file).c_str());
    DefinitLimitesBlocsCompactes(kProfondeurMaxBlocs, kTailleMaxBlocs);
    EXPECT_EQ(Markers(&projet_), c.markers);
    VideProjetLecteur(&projet_);
  }
}

// Blocks nested 4 deep in 21 KB, each unpacking to 60 MB of zeros and the
// next block: with the program's own limits the first unpacks and the one
// inside it is over what the project may still unpack (340 MB and seconds
// were spent before, a block at a time).
TEST_F(ProjectFiles, NestedBlocksCannotMultiplyAProjectsCost) {
  HeapRequests heap;
  ChargeProjet(&projet_, (std::string(ZINT_TEST_DATA) + "/crashes/G3-lzh-nested-64mb-blocks.project_file").c_str());
  EXPECT_LE(heap.total(), static_cast<size_t>(kTailleMaxBlocs) + (size_t{1} << 20));
  EXPECT_EQ(NbLignesVueTexte(&projet_), 0);
}

// Inputs that cost the loader and the player far more than their size: a
// packed block that claims 64 MB and holds no byte (its zeros walked as 8.4
// million empty records, 7 s), and a frame of 4096 x 32268 pixels (1.3 GB
// when a step was shown). Each walks a handful of records, unpacks no more
// than a project may, and shows no frame.
TEST_F(ProjectFiles, CrashInputsLoadAtOnceAndBuildNoHugeFrame) {
  for (const char* name : {"H12-project-zipb-64mb-from-no-bytes", "H15-project-frame-4096x32268-1.3gb"}) {
    SCOPED_TRACE(name);
    const VltWorkDone before = VltWork();
    HeapRequests heap;
    ChargeProjet(&projet_, (std::string(ZINT_TEST_DATA) + "/crashes/" + name + ".project_file").c_str());
    for (int16_t i = 0; i < NbLignesVueTexte(&projet_); ++i) {
      KivoOffscreen* image = ImageEtape(&projet_, i);
      EXPECT_TRUE(!image || int64_t{projet_.largeur} * projet_.hauteur <= kPixelsImageTutorielMax);
      KivoDisposeOffscreen(image);
    }
    VideProjetLecteur(&projet_);
    EXPECT_LE(VltWork().records - before.records, 64);
    EXPECT_LE(heap.largest(), static_cast<size_t>(kTailleMaxBlocs) + 64);
    EXPECT_LE(heap.total(), static_cast<size_t>(kTailleMaxBlocs) + (size_t{1} << 20));
  }
}

// A packed block is walked where it lies in memory, and the step and object
// arrays of a loading project grow twice as large when full: H21's block of
// 8 MB holds 512k empty steps, whose million records each cost a read, two
// tells and two seeks, and the 32767 steps kept were each copied into an
// array grown a record at a time, then moved down one by one as the project
// was emptied (1.3 s); a step of 40000 objects grew its object array the
// same way. The records are all walked, at no file call each, and the
// arrays are resized a few times, not once a record.
TEST_F(ProjectFiles, APackedBlockCostsItsRecordsAndNotTheirSquare) {
  Chunks objects;
  objects.Open(Tag("begf"));
  for (int i = 0; i < 40000; ++i) objects.Open(Tag("bego")).Open(Tag("endo"));
  objects.Open(Tag("endf"));
  Chunks oneStep;
  oneStep.Header(8, 8, 2).Packed(objects).End();
  struct Case {
    const char* name;
    std::string path;
    int16_t steps;
    int16_t objects;  // of the first step
    int64_t records;  // walked at least
  };
  const Case cases[] = {
      {"512k empty steps", std::string(ZINT_TEST_DATA) + "/crashes/H21-project-block-of-512k-empty-steps.project_file",
       32767, 0, int64_t{1} << 20},
      {"a step of 40000 objects", WriteProject("objects.vlt", oneStep), 1, 32767, 80000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VltWorkDone before = VltWork();
    const int64_t arrays = NbRedimensionnementsTableaux();
    ChargeProjet(&projet_, c.path.c_str());
    ASSERT_EQ(NbLignesVueTexte(&projet_), c.steps);
    EXPECT_EQ(NbStylesLigne(LigneVueTexteIndex(&projet_, 0)), c.objects);
    VideProjetLecteur(&projet_);
    EXPECT_GE(VltWork().records - before.records, c.records);
    EXPECT_LE(VltWork().fileCalls - before.fileCalls, 200);
    EXPECT_LE(NbRedimensionnementsTableaux() - arrays, 24);
  }
}

// The walker reads a record header at a time: bytes that are no tag (a
// block of zeros) are no record, and end the walk at the first; a record
// longer than what is left ends it too. Bytes in memory (an unpacked block)
// walk as the same bytes in a file do.
TEST_F(ProjectFiles, TheWalkStopsAtWhatCannotBeARecord) {
  struct Case {
    const char* name;
    std::string bytes;
    int records;
    bool ended;
  };
  const Case cases[] = {
      {"zeros", std::string(1 << 16, '\0'), 0, false},
      {"records, then zeros", std::string("yize\0\0\0\0", 8) + std::string(4096, '\0'), 1, false},
      {"records up to the end tag", std::string("yize\0\0\0\0 end\0\0\0\0", 16), 1, true},
      {"a tag with a control byte", std::string("yi\nz\0\0\0\0 end\0\0\0\0", 16), 0, false},
      {"a record longer than the rest", std::string("yize\0\0\0\x09 end\0\0\0\0", 16), 1, false},
      {"a record up to the end", std::string("yize\0\0\0\x08 end\0\0\0\0", 16), 1, false},
      {"a record of two bytes, then the end tag", std::string("yize\0\0\0\x02\0\x07 end\0\0\0\0", 18), 1, true},
  };
  const auto walk = [] {
    int records = 0;
    const bool ended = VltWalk(
        FourCC(" end"),
        [](uint32_t, uint32_t, void* n) {
          ++*static_cast<int*>(n);
          VltReadShort();
          return true;
        },
        &records);
    return std::pair{records, ended};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* f = fmemopen(const_cast<char*>(c.bytes.data()), c.bytes.size(), "rb");
    ASSERT_NE(f, nullptr);
    FILE* previous = VltSetFile(f);
    const auto fromFile = walk();
    VltSetFile(previous);
    std::fclose(f);
    EXPECT_EQ(fromFile.first, c.records);
    EXPECT_EQ(fromFile.second, c.ended);
    const VltSource before = VltSetBytes(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    const auto fromMemory = walk();
    VltRestore(before);
    EXPECT_EQ(fromMemory, fromFile);
  }
}

// The frame size is read from the file: a frame that no image may hold, or
// wider than a copy (a frame is copied whole), is no frame at all (the steps
// load, their frames are never built).
TEST_F(ProjectFiles, AFrameSizeNoImageMayHoldIsRefused) {
  struct Case {
    int16_t width, height;
    bool kept;
  };
  for (const Case c : {Case{640, 480, true}, Case{32767, 32767, false}, Case{-4, 10, false},
                       Case{kMaxCopyWidth, 200, true}, Case{kMaxCopyWidth + 1, 200, false},
                       Case{29456, 1280, false}, Case{3840, 2160, true}, Case{2048, 4096, true},
                       Case{4096, 2049, false}, Case{4096, 32268, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Chunks file;
    file.Header(c.width, c.height, 2).Raw(Step(100, {}, 1).bytes()).End();
    ChargeProjet(&projet_, WriteProject("frame.vlt", file).c_str());
    EXPECT_EQ(NbLignesVueTexte(&projet_), 1);
    EXPECT_EQ(projet_.largeur, c.kept ? c.width : 0);
    EXPECT_EQ(projet_.hauteur, c.kept ? c.height : 0);
    VideProjetLecteur(&projet_);
  }
}

TEST_F(ProjectFiles, TruncatedAndCorruptFilesKeepWhatWasRead) {
  Chunks c;
  c.Header(8, 8, 2).Raw(Step(100, {1, 2, 3, 4}, 1).bytes()).Raw(Step(100, {5, 6}, 2).bytes()).End();
  const project_writer::Bytes whole = c.bytes();
  // Every truncation loads without fault and keeps only whole steps' data.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    Chunks part;
    part.Raw(project_writer::Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    ChargeProjet(&projet_, WriteProject("cut.vlt", part).c_str());
    EXPECT_LE(NbLignesVueTexte(&projet_), 2);
    VideProjetLecteur(&projet_);
  }
  // A handle chunk longer than the file: nothing read, nothing allocated.
  Chunks liar;
  liar.Header(8, 8, 2).Open(Tag("begf")).Byte(Tag("nbml"), 1);
  liar.Raw({0x72, 0x77, 0x64, 0x74, 0x7F, 0xFF, 0xFF, 0xF0, 1, 2, 3});
  ChargeProjet(&projet_, WriteProject("liar.vlt", liar).c_str());
  ASSERT_EQ(NbLignesVueTexte(&projet_), 1);
  EXPECT_EQ(LigneVueTexteIndex(&projet_, 0)->image, nullptr);
  // A chunk that its handler reads past (a short read in a long chunk): the
  // walk goes on at the chunk's end.
  Chunks overlong;
  overlong.Header(8, 8, 2).Chunk(Tag("xize"), {0, 33, 7, 7, 7, 7}).Short(Tag("yize"), 44).End();
  ChargeProjet(&projet_, WriteProject("overlong.vlt", overlong).c_str());
  EXPECT_EQ(projet_.largeur, 33);
  EXPECT_EQ(projet_.hauteur, 44);
  // Repeated handle chunks replace each other without a leak.
  Chunks twice;
  twice.Open(Tag("begf")).Chunk(Tag("rwdt"), {1}).Chunk(Tag("rwdt"), {1, 2, 3}).Open(Tag("endf")).End();
  ChargeProjet(&projet_, WriteProject("twice.vlt", twice).c_str());
  EXPECT_EQ(GetHandleSize(LigneVueTexteIndex(&projet_, 0)->image), 3);
}

TEST_F(ProjectFiles, HandleAllocationFailureSkipsThePayload) {
  Chunks c;
  c.Header(8, 8, 2).Open(Tag("begf")).Chunk(Tag("rwdt"), project_writer::Bytes(5000, 0x72)).Byte(Tag("nbml"), 5);
  c.Open(Tag("endf")).End();
  const std::string path = WriteProject("nomem.vlt", c);
  // No memory for the payload: it is skipped and the reader stays in step.
  FailAllocationsAbove(4000);
  ChargeProjet(&projet_, path.c_str());
  FailAllocations(false);
  ASSERT_EQ(NbLignesVueTexte(&projet_), 1);
  EXPECT_EQ(LigneVueTexteIndex(&projet_, 0)->octetEtape, 5);
  EXPECT_EQ(LigneVueTexteIndex(&projet_, 0)->image, nullptr);
}

TEST_F(ProjectFiles, CursorEndsFollowTheNextStep) {
  for (int16_t i = 0; i < 3; ++i) {
    InsereLigneVueTexte(&projet_, i);
    LigneVueTexteIndex(&projet_, i)->curseurDebut = Rect{static_cast<int16_t>(i * 10), 0, 16, 16};
    LigneVueTexteIndex(&projet_, i)->curseurFin = Rect{99, 99, 99, 99};
  }
  AjusteFinsCurseur(&projet_);
  EXPECT_EQ(LigneVueTexteIndex(&projet_, 0)->curseurFin.top, 10);
  EXPECT_EQ(LigneVueTexteIndex(&projet_, 1)->curseurFin.top, 20);
  EXPECT_EQ(LigneVueTexteIndex(&projet_, 2)->curseurFin.top, 20);
}

}  // namespace
