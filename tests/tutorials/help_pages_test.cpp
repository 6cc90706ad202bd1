// The help page builder: page reading, summary tree, menu, header, template.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/names_no_file.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"
#include "tests/tutorials/support/help_files.h"
#include "tutorials/help_pages.h"

namespace fs = std::filesystem;

namespace {

// The missing folders are made first, since opening the file would not make them. Binary mode
// keeps tabs, line ends and high bytes as given, and an existing file is emptied. The stream is a
// temporary, so the text is on disk before the next statement runs the builder.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The menu and header tests compare exact text, so the quotes and the order of the attributes here
// must match what the builder writes.
std::string Img(const std::string& picture) { return "<img border='0' align='texttop' src='" + picture + "'>"; }

// A documentation folder: "<root>/templates/template.htm" and
// "<root>/English/printable.htm".
class HelpFolder : public ::testing::Test {
 protected:
  // Both files must exist before the builder runs. The default template gives "[title]content", so
  // a page's result can be compared whole. The ASSERT leaves only this helper when it fails; the
  // calling test goes on.
  void Build(const std::string& printable, const std::string& templateText = "[$$TITLE$$]$$CONTENT$$") {
    WriteFile(folder_.path() / "templates/template.htm", templateText);
    WriteFile(source(), printable);
    ASSERT_EQ(ConstruitPagesAide(source().c_str()), 1);
  }
  fs::path source() const { return folder_.path() / "English/printable.htm"; }
  fs::path page(const std::string& name) const { return folder_.path() / "English" / name; }
  TempFolder folder_;
};

// Outside the comment marks, which are dropped, a bar becomes '<' and a tab becomes '>', while
// "-%" gives "--". So "<!--|b\t-->" loses its marks and "|b\t" reads "<b>". The literal "a\xA7"
// "b" is split because 'b' is a hex digit and would otherwise belong to the escape.
TEST(HelpPageContent, HiddenMarkupIsRestored) {
  struct Case {
    const char* what;
    std::string hidden;
    std::string shown;
  } cases[] = {
      {"bar, letter and tab make a tag", "|b\t", "<b>"},
      {"the same inside a hiding comment", "<!--|b\t-->", "<b>"},
      {"byte A7 is a bar", "a\xA7" "b", "a|b"},
      {"dash-percent makes two dashes", "<!--|!-%\t-->", "<!-->"},
      {"a lone percent stays", "50%", "50%"},
      {"text around a hidden tag", "x<!--|i\t-->y<!--|/i\t-->z", "x<i>y</i>z"},
      {"a closing bracket at the start drops nothing more", ">a", "a"},
      {"an opening bracket at the end", "ab<!", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(RestaurePageAide(c.hidden), c.shown) << c.what;
}

// A page is "<!--|name|title|-->content<!--ENDPAGE-->". STARTPAGE before the name keeps the
// content as it stands, so "|b\t" is not turned into a tag. A header without a name is skipped and
// reading goes on to the next page. Content cut short still gives a page: "text<!--END" becomes
// "textEND", its comment opening dropped like any other.
TEST(HelpPageReading, PagesPlainVerbatimTruncatedAndCorrupt) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> names;
    std::vector<std::string> contents;
  } cases[] = {
      {"no page marker", "just text", {}, {}},
      {"empty file", "", {}, {}},
      {"plain page", "x<!--|a.htm|A|-->|b\tB<!--ENDPAGE-->y", {"a.htm"}, {"<b>B"}},
      {"verbatim page", "<!--|STARTPAGE|v.htm|V|-->|b\t<!--ENDPAGE-->", {"v.htm"}, {"|b\t"}},
      {"two pages", "<!--|a|A|-->1<!--ENDPAGE--> <!--|b|B|-->2<!--ENDPAGE-->", {"a", "b"}, {"1", "2"}},
      {"cut inside the content keeps what was read", "<!--|a|A|-->text<!--END", {"a"}, {"textEND"}},
      {"cut inside the header", "<!--|a|A", {}, {}},
      {"cut right after the marker", "<!--|", {}, {}},
      {"empty page then a page", "<!--|<!--ENDPAGE--><!--|b|B|-->2<!--ENDPAGE-->", {"b"}, {"2"}},
      {"header without bars is skipped", "<!--|nobar<!--ENDPAGE--><!--|b|B|-->2<!--ENDPAGE-->", {"b"}, {"2"}},
      {"header shorter than its arrow", "<!--|a|A|<!--ENDPAGE-->", {"a"}, {""}},
  };
  for (const Case& c : cases) {
    // fmemopen wants a writable buffer and reads straight from it, so each case gets its own copy,
    // which must live until fclose.
    std::string bytes = c.file;
    FILE* file = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
    // fmemopen may refuse a size of zero, so the empty case reads an empty temporary file.
    if (bytes.empty()) file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::vector<std::string> names, contents;
    PageAide page;
    // The same PageAide is filled again at each turn, so a reading must replace the name and
    // content of the one before: two pages give "1" and "2", not "1" and "12".
    while (LitPageAide(file, &page)) {
      names.push_back(page.name);
      contents.push_back(page.content);
    }
    std::fclose(file);
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(contents, c.contents) << c.what;
  }
}

// The 46 characters over the limit are read and dropped. If they were left in the stream, they
// would spill into the title or the content, which must still be exactly "c".
TEST(HelpPageReading, NameAndTitleKeep254Characters) {
  std::string bytes = "<!--|" + std::string(300, 'n') + "|" + std::string(300, 't') + "|-->c<!--ENDPAGE-->";
  FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  PageAide page;
  ASSERT_TRUE(LitPageAide(file, &page));
  std::fclose(file);
  EXPECT_EQ(page.name, std::string(254, 'n'));
  EXPECT_EQ(page.title, std::string(254, 't'));
  EXPECT_EQ(page.content, "c");
}

// Lines with '$' set texts, '+' opens a folder and '-' closes it; "(l=...)" is the link, "(!)"
// marks new, "(e)" English only and '*' sets the mark. The tree is Welcome, Folder {First, Inner
// {Deep}, Second}, Other {Child}, Print. The "\r\n", the capitals of $TITLE, the outer blanks,
// "(junk)" and "((l=" are there to be tolerated. Several tests below depend on this order.
constexpr char kSummary[] =
    "# comment\r\n"
    "$TITLE=My help\n"
    "$comment=Pages marked (!) are new\n"
    "$prev=Back\n$next=On\n$footer=<i>end</i>\n$3=three\n$unknown=x\n"
    "  Welcome (l=index.htm)  \n"
    "+Folder\n"
    "*First (l=first.htm#top) (2)\n"
    "+Inner\n"
    "Deep (l=deep.htm) (e)\n"
    "-\n"
    "Second (l=second.htm) (!) (junk)\n"
    "-\n"
    "+Other (l=other.htm)\n"
    "Child (l=child.htm)\n"
    "-\n"
    "Print ((l=printable.htm)\n";

TEST(HelpSummary, TextsTreeAndOptions) {
  Sommaire s;
  LitSommaire(kSummary, &s);
  EXPECT_EQ(s.title, "My help");
  EXPECT_EQ(s.comment, "Pages marked (!) are new");
  EXPECT_EQ(s.prev, "Back");
  EXPECT_EQ(s.next, "On");
  EXPECT_EQ(s.footer, "<i>end</i>");
  // The keys count from 1 and the array from 0, so "$3" is kept in numbered[2].
  EXPECT_EQ(s.numbered[2], "three");
  ASSERT_NE(s.first, nullptr);
  EXPECT_EQ(s.first->label, "Welcome");
  EXPECT_EQ(s.first->link, "index.htm");
  const EntreeSommaire* folder = s.first->next;
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->label, "Folder");
  ASSERT_NE(folder->firstChild, nullptr);
  const EntreeSommaire* first = folder->firstChild;
  EXPECT_TRUE(first->marked);
  EXPECT_EQ(first->digit, 2);
  EXPECT_EQ(first->link, "first.htm#top");
  const EntreeSommaire* inner = first->next;
  EXPECT_EQ(inner->firstChild->label, "Deep");
  EXPECT_EQ(inner->next->label, "Second");
  // The '-' after Deep closes Inner, so Second is Inner's sibling and not its child.
  EXPECT_EQ(inner->next->parent, folder);
  // The marks reach every ancestor.
  EXPECT_TRUE(inner->englishOnly);
  // Deep's "(e)" climbs through Inner to Folder. Second's "(!)" climbs to Folder only, so its
  // sibling Inner stays unmarked.
  EXPECT_TRUE(folder->englishOnly);
  EXPECT_TRUE(folder->isNew);
  EXPECT_FALSE(inner->isNew);
  EXPECT_EQ(folder->next->label, "Other");
  EXPECT_EQ(folder->next->next->label, "Print");
  EXPECT_EQ(folder->next->next->link, "printable.htm");
  // Every linked entry, in file order.
  std::vector<std::string> links;
  // This second chain ignores the nesting. Folder and Inner have no link of their own and are not
  // in it; the header takes its previous and next pages from the same order.
  for (const EntreeSommaire* e = s.firstLinked; e; e = e->nextLinked) links.push_back(e->link);
  EXPECT_EQ(links, (std::vector<std::string>{"index.htm", "first.htm#top", "deep.htm", "second.htm", "other.htm",
                                             "child.htm", "printable.htm"}));
}

// With no folder open, '-' has nothing to close and must be passed over, without ending the list
// or losing B.
TEST(HelpSummary, StrayCloseAtTopLevelKeepsTheFollowingEntries) {
  Sommaire s;
  LitSommaire("A (l=a.htm)\n-\nB (l=b.htm)\n", &s);
  ASSERT_NE(s.first, nullptr);
  ASSERT_NE(s.first->next, nullptr);
  EXPECT_EQ(s.first->next->label, "B");
}

// A group is cut out together with its parentheses, but the blanks around it stay, hence the two
// blanks in "B  x". "(10)" has two digits and is no option. In the over-long line the link lies
// beyond the 254 characters kept, so it is lost too.
TEST(HelpSummary, DamagedLinesGiveBoundedEntries) {
  struct Case {
    const char* what;
    std::string line;
    std::string label;
    std::string link;
  } cases[] = {
      {"unclosed option runs to the end", "A (l=a.htm", "A", "a.htm"},
      {"several opening parentheses count as one", "B (((l=b.htm) x", "B  x", "b.htm"},
      {"unknown and empty groups are dropped", "C () (zz) (10)", "C", ""},
      {"an over-long line keeps 254 characters", std::string(300, 'x') + " (l=lost.htm)", std::string(254, 'x'), ""},
      {"high bytes at the ends are kept", "\xE9t\xE9", "\xE9t\xE9", ""},
      {"a bare plus makes an empty owner", "+", "", ""},
  };
  for (const Case& c : cases) {
    Sommaire s;
    LitSommaire(c.line + "\n", &s);
    ASSERT_NE(s.first, nullptr) << c.what;
    EXPECT_EQ(s.first->label, c.label) << c.what;
    EXPECT_EQ(s.first->link, c.link) << c.what;
  }
  Sommaire s;
  // A lone '$' and a "$title" without '=' set nothing and make no entry. Of the 254 characters
  // kept, "$footer=" takes 8 and "$title=" takes 7, which leaves 246 and 247 for the values. The
  // last line has no line end and is still read.
  LitSommaire("$\n$title\n$footer=" + std::string(2000, 'f') + "\n$title=" + std::string(2000, 't'), &s);
  EXPECT_EQ(s.first, nullptr);
  EXPECT_EQ(s.footer.size(), 246u);  // the line itself is cut first
  EXPECT_EQ(s.title.size(), 247u);
}

// deep.htm lies in Inner, inside Folder, so those two are open, while Other is closed and Child
// does not appear.
TEST(HelpMenu, CurrentPageOpensItsFoldersOnly) {
  Sommaire s;
  LitSommaire(kSummary, &s);
  const std::string menu = ConstruitMenuAide(s, "deep.htm");
  // An open folder's picture links to the linked page just before the folder (index.htm for
  // Folder, first.htm#top for Inner), so a click closes it. A closed folder's picture links to the
  // first linked page inside, child.htm for Other, so a click opens it. The current page is plain
  // bold text without a link, and printable.htm opens in a new window.
  const std::string expected =
      " <a style='font-size:11px;' href='index.htm'>Welcome</a>\n<br>"
      "<a href='index.htm'>" + Img("../pictures/open.gif") + "</a> "
      "<span style='font-size:11px; color='#800000'><b>Folder</b></span> " + Img("../pictures/littlenglish.gif") +
      " " + Img("../pictures/littlenew.gif") + "\n<br>" +
      Img("../pictures/indent.gif") + " <a style='font-size:11px;' href='first.htm#top'>First</a>\n<br>" +
      Img("../pictures/indent.gif") + "<a href='first.htm#top'>" + Img("../pictures/open.gif") +
      "</a> <span style='font-size:11px; color='#800000'><b>Inner</b></span> " +
      Img("../pictures/littlenglish.gif") + "\n<br>" + Img("../pictures/indentplus.gif") +
      Img("../pictures/indentend.gif") +
      " <span style='font-size:11px; font-weight:600; color:#800;'>Deep</span> " +
      Img("../pictures/littlenglish.gif") + "\n<br>" + Img("../pictures/indentend.gif") +
      " <a style='font-size:11px;' href='second.htm'>Second</a> " + Img("../pictures/littlenew.gif") + "\n<br>" +
      "<a href='child.htm'>" + Img("../pictures/closed.gif") +
      "</a> <a style='font-size:11px;' href='other.htm'>Other</a>\n<br>"
      " <a style='font-size:11px;' href='printable.htm' target='_blank'>Print</a>\n<br>";
  EXPECT_EQ(menu, expected);
}

// A page absent from the summary has no ancestors to open. Folder has no link of its own, so its
// closed label borrows that of its first linked child, first.htm#top.
TEST(HelpMenu, UnlinkedPageHasEveryFolderClosed) {
  Sommaire s;
  LitSommaire(kSummary, &s);
  const std::string menu = ConstruitMenuAide(s, "stray.htm");
  EXPECT_EQ(menu.find("open.gif"), std::string::npos);
  EXPECT_EQ(menu.find("font-weight:600"), std::string::npos);
  EXPECT_NE(menu.find("<a href='first.htm#top'>" + Img("../pictures/closed.gif")), std::string::npos);
  EXPECT_NE(menu.find("<a style='font-size:11px;' href='first.htm#top'>Folder</a>"), std::string::npos);
  EXPECT_EQ(menu.find("Deep"), std::string::npos);  // closed folders hide their children
  // Without a current entry there are no neighbours either: both side cells stay empty and only
  // the title is shown.
  const std::string header = ConstruitEnteteAide(&s, "stray.htm");
  EXPECT_EQ(header,
            "<table cellspacing='0' cellpadding='0' border='0' width=608><tr><td width='30%' align='left'></td>"
            "<td width='40%' align='center'><span style='font-size:20px;font-weight:600;color:#777;'>My help</span>"
            "</td><td width='30%' align='right'></td></tr></table>");
}

// No '-' closes the forty folders, and the end of the text must still leave a whole tree. Leaf's
// line carries an indent picture of about 60 characters for each level, well past 511 in all.
TEST(HelpMenu, DeepTreeLinesAreNotCut) {
  std::string summary;
  for (int i = 0; i < 40; ++i) summary += "+Level" + std::to_string(i) + "\n";
  summary += "Leaf (l=leaf.htm)\n";
  Sommaire s;
  LitSommaire(summary, &s);
  const std::string menu = ConstruitMenuAide(s, "leaf.htm");
  // The menu ends with the five characters "\n<br>". Searching back from size - 6 passes over that
  // last one and finds the end of the line before; adding 5 then steps to the start of Leaf's
  // line.
  const size_t last = menu.rfind("\n<br>", menu.size() - 6);
  const std::string line = menu.substr(last + 5);
  EXPECT_GT(line.size(), 511u);
  EXPECT_NE(line.find("font-weight:600; color:#800;'>Leaf</span>\n<br>"), std::string::npos);
  EXPECT_EQ(menu.find("closed.gif"), std::string::npos);
}

// The neighbours follow the file order across folders: deep.htm, inside Inner, comes before
// second.htm, and other.htm, outside Folder, comes after it. "Back" and "On" are the summary's
// $prev and $next.
TEST(HelpHeader, PreviousAndNextLinks) {
  Sommaire s;
  LitSommaire(kSummary, &s);
  const std::string middle = ConstruitEnteteAide(&s, "second.htm");
  EXPECT_NE(middle.find("<a href='deep.htm'>" + Img("../pictures/previous.gif") + "&nbsp;Back</a>"
                        "&nbsp;&nbsp;&nbsp;&nbsp;</td>"),
            std::string::npos);
  EXPECT_NE(middle.find("&nbsp;&nbsp;&nbsp;&nbsp;<a href='other.htm'>On&nbsp;" + Img("../pictures/next.gif") + "</a>"),
            std::string::npos);
  // The first linked page has no previous link. The next link keeps its anchor, "#top".
  const std::string first = ConstruitEnteteAide(&s, "index.htm");
  EXPECT_EQ(first.find("previous.gif"), std::string::npos);
  EXPECT_NE(first.find("href='first.htm#top'"), std::string::npos);
  // The last page before the printable copy gets no next link.
  const std::string last = ConstruitEnteteAide(&s, "child.htm");
  EXPECT_NE(last.find("href='other.htm'"), std::string::npos);
  EXPECT_EQ(last.find("next.gif"), std::string::npos);
}

// Text put in is not searched again. The body's own $$FOOTER$$ comes before the template's, so a
// fresh search of the filled text would replace the wrong one.
TEST(HelpTemplate, OnlyTheFirstPlaceholderIsReplaced) {
  Sommaire s;
  LitSommaire("$footer=F\n$title=T\n", &s);
  PageAide page{"p.htm", "Title", "Body $$FOOTER$$", false};
  EXPECT_EQ(RemplitModeleAide("$$TITLE$$/$$TITLE$$/$$CONTENT$$/$$FOOTER$$/$$FOOTER$$", &s, page),
            "Title/$$TITLE$$/Body $$FOOTER$$/F/$$FOOTER$$");
  // The text after the last placeholder must be kept, here the bar.
  EXPECT_EQ(RemplitModeleAide("$$CONTENT$$|", &s, page), "Body $$FOOTER$$|");
  // Without a summary the footer placeholder stays and the menu is a break.
  EXPECT_EQ(RemplitModeleAide("$$MENU$$$$FOOTER$$", nullptr, page), "<br>$$FOOTER$$");
}

// Each mark is replaced once, at its first place, so the second "(!)" stays as text. The comment
// follows the menu, between two rules.
TEST(HelpTemplate, MenuCommentMarksBecomePictures) {
  Sommaire s;
  LitSommaire("$comment=(!) new (e) english (!) again\nA (l=a.htm)\n", &s);
  EXPECT_EQ(ConstruitMenuCompletAide(&s, "a.htm"),
            "<br> <span style='font-size:11px; font-weight:600; color:#800;'>A</span>\n<br>"
            "<br><hr><center><span style='font-size:11px; color:#777'>" +
                Img("../pictures/littlenew.gif") + " new " + Img("../pictures/littlenglish.gif") +
                " english (!) again</span></center><hr>");
}

// The summary travels as a page named summary.txt, which the builder reads for itself and does not
// write out. The two pages show the whole path: content restored, then set into the template with
// its title.
TEST_F(HelpFolder, SummaryMakesNoFileAndPagesAreWrapped) {
  Build("<!--|summary.txt|S|-->$title=T\nA (l=a.htm)\nB (l=b.htm)\n<!--ENDPAGE-->"
        "<!--|a.htm|Page A|--><!--|b\t-->x<!--|/b\t--><!--ENDPAGE-->"
        "<!--|b.htm|Page B|-->y<!--ENDPAGE-->");
  EXPECT_FALSE(fs::exists(page("summary.txt")));
  EXPECT_EQ(ReadHelpFile(page("a.htm")), "[Page A]<b>x</b>");
  EXPECT_EQ(ReadHelpFile(page("b.htm")), "[Page B]y");
}

TEST_F(HelpFolder, NoPagesStillSucceedsAndMissingFileFails) {
  Build("<html>nothing here</html>");
  // The one entry is printable.htm itself, so a source without pages adds nothing to the folder.
  // Build has already checked that this counts as success.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path() / "English"), fs::directory_iterator()), 1);
  EXPECT_EQ(ConstruitPagesAide((folder_.path() / "none/printable.htm").c_str()), 0);
}

// A name with a slash, or "..", is refused before anything is made, so not even the folder "sub"
// appears. The refusals do not stop the run: ok.htm comes last and is written.
TEST_F(HelpFolder, NamesThatLeaveTheFolderAreRefused) {
  Build("<!--|../evil.htm|E|-->e<!--ENDPAGE--><!--|sub/x.htm|X|-->x<!--ENDPAGE-->"
        "<!--|..|D|-->d<!--ENDPAGE--><!--|ok.htm|O|-->o<!--ENDPAGE-->");
  EXPECT_FALSE(fs::exists(folder_.path() / "evil.htm"));
  EXPECT_FALSE(fs::exists(page("sub")));
  EXPECT_EQ(ReadHelpFile(page("ok.htm")), "[O]o");
  // The root still holds just "templates" and "English".
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 2);
}

TEST_F(HelpFolder, ExistingPageIsReplacedAndMissingTemplateWritesNothing) {
  // The old text is longer than the new page, so any part of it left behind would show in the
  // comparison.
  WriteFile(page("a.htm"), "old old old old");
  Build("<!--|a.htm|A|-->new<!--ENDPAGE-->");
  EXPECT_EQ(ReadHelpFile(page("a.htm")), "[A]new");
  fs::remove(folder_.path() / "templates/template.htm");
  WriteFile(source(), "<!--|b.htm|B|-->b<!--ENDPAGE-->");
  // A missing template is no failure for the caller: the result is still 1, but no page is
  // written.
  EXPECT_EQ(ConstruitPagesAide(source().c_str()), 1);
  EXPECT_FALSE(fs::exists(page("b.htm")));
}

// A page whose name stands for no file (a FIFO without a reader, whose
// open for writing held the start for ever; a link to a file of the
// user's, which the page overwrote; a folder; other links) is left as it
// stands and the log says why; the other pages are written. (Held to a few
// seconds.)
TEST_F(HelpFolder, APageNameThatIsNoFileIsLeftAsItStandsAndTheOthersAreWritten) {
  TempHome home;
  TempFolder beside;
  // The user's things live in a folder of their own, outside the help folder, so a write that
  // follows a link out of it would be noticed there.
  const UsersThings user(beside.path());
  StepWatch watch(10);
  for (const NameNoFile& c : NamesNoFile(user)) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty English folder. It is made again at once because the case
    // puts its a.htm there before Build writes the source.
    fs::remove_all(folder_.path() / "English");
    fs::create_directories(folder_.path() / "English");
    // The log of the case before is removed, so the message found below can only come from this
    // one.
    fs::remove(home.preferences() / "LogKivo.txt");
    // A fatal failure inside make leaves only make; this wrapper stops the test as well, rather
    // than building over a name that was not set up.
    ASSERT_NO_FATAL_FAILURE(c.make(page("a.htm")));
    // symlink_status looks at the link itself, not at its target. A link replaced by a regular
    // file would therefore show as a change of type after the build.
    const fs::file_type type = fs::symlink_status(page("a.htm")).type();
    watch.Step(std::string("the pages, a.htm ") + c.what);
    // a.htm comes first on purpose of the check: b.htm is written only if the builder goes on
    // after leaving a.htm alone.
    Build("<!--|a.htm|A|-->a<!--ENDPAGE--><!--|b.htm|B|-->b<!--ENDPAGE-->");
    watch.Step("after");
    EXPECT_EQ(fs::symlink_status(page("a.htm")).type(), type);
    user.ExpectUntouched();
    EXPECT_EQ(ReadHelpFile(page("b.htm")), "[B]b");
    // The log must name the page by its full path in quotes, followed by the reason that belongs
    // to this case.
    const std::string said = "'" + page("a.htm").string() + "' " + c.said;
    const std::string log = ReadHelpFile(home.preferences() / "LogKivo.txt");
    EXPECT_NE(log.find(said), std::string::npos) << said << " not in the log:\n" << log;
  }
}

}  // namespace
