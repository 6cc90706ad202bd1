// Tutorial downloads against a local HTTP server that the tests start and
// stop: the script update, tutorial files, refused replies, cancel, and the
// copy from the installation volume.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "services/app_strings.h"
#include "tests/support/step_watch.h"
#include "tests/support/test_deadline.h"
#include "tests/tutorials/support/tutorials_fixture.h"
#include "toolkit/base/memory.h"
#include "tutorials/tutorial_downloads.h"
#include "tutorials/tutorial_folders.h"
#include "tutorials/tutorial_script.h"

namespace fs = std::filesystem;

namespace {

// Binding to port 0 lets the system pick a free port, which getsockname then reads back. The
// socket is closed without ever listening, so the number serves two uses: a port for the server to
// take, and a port on which nobody answers.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

// A connection succeeds only once something listens on the port, which makes this the condition
// SetUp polls after starting the server. No request is sent, so the check adds no GET line to the
// log that ServerLogged searches.
bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// Counts the questions, so a test can tell a transfer stopped by this procedure from one that
// failed before asking. It answers yes from the first call. The count outlives a test and must be
// zeroed before use.
int gCancelCalls = 0;
bool CancelAtOnce() {
  ++gCancelCalls;
  return true;
}

// Fixture that runs Python's http.server in a child process on the loopback address. The server
// reads its folder at each request, so a file put there by Serve, or removed from it, counts from
// the next request on. host_ is set as the tutorials' server and is also given to the direct
// download calls.
class TutorialDownloads : public TutorialsTest {
 protected:
  void SetUp() override {
    TutorialsTest::SetUp();
    // The tests compare whole error messages, and their texts come from this resource file.
    OpenApplicationResources();
    // The interface language is a global that picks both the message texts and the language whose
    // tutorials are fetched. It is saved here for TearDown to restore.
    savedLanguage_ = LangueInterface;
    LangueInterface = kLangueFrancais;
    DefinitTelechargementBavard(false);
    root_ = Path("server");
    // Made before the fork, so the folder is there when the server starts on it.
    std::filesystem::create_directories(root_ + "/video/francais");
    port_ = FreePort();
    log_ = Path("server.log");
    pid_ = fork();
    // The child only redirects its stderr and becomes the server. http.server writes its request
    // lines to stderr, so the redirection is what fills the log read by ServerLogged.
    if (pid_ == 0) {
      const std::string port = std::to_string(port_);
      FILE* log = std::freopen(log_.c_str(), "w", stderr);
      (void)log;
      execl(ZINT_PYTHON, ZINT_PYTHON, "-m", "http.server", port.c_str(), "--bind", "127.0.0.1", "--directory",
            root_.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl failed. The child is then still a copy of the test program: _exit
      // ends it without running exit handlers or flushing the buffers it shares with the parent,
      // and without going on to run the tests a second time.
      _exit(127);
    }
    // fork returns long before Python listens, so the first request has to wait for the port. If
    // the wait fails the test body is skipped, but TearDown still runs and stops the child.
    ASSERT_TRUE(WaitUntil([&] { return Accepts(port_); })) << "the local HTTP server did not start";
    host_ = "127.0.0.1:" + std::to_string(port_);
    DefinitServeurTutoriels(host_.c_str());
  }
  void TearDown() override {
    // pid_ is still -1 when SetUp ended before the fork or the fork failed. The check matters:
    // kill with -1 would signal every process the user is allowed to signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      // Gives the server up to 100 waits of 20 ms, about 2 seconds, to end by itself. waitpid
      // returns 0 while the child runs and its pid once it has ended, which leaves the loop.
      for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // If the loop already collected the child, waitpid now returns -1 and not 0, so the kill is
      // skipped. Only a child still running gets SIGKILL, and the blocking waitpid then collects
      // it so that no zombie remains.
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    // These settings are globals of the program under test. They are taken back here, since the
    // base class doesn't know of them.
    DefinitProcAnnulationTelechargement(nullptr);
    DefinitProcQuestionTelechargement(nullptr);
    DefinitServeurTutoriels(nullptr);
    DefinitVolumeTutoriels(nullptr);
    DefinitTelechargementBavard(true);
    LangueInterface = savedLanguage_;
    TutorialsTest::TearDown();
  }
  void Serve(const std::string& relative, const std::string& bytes) { WriteText(root_ + "/" + relative, bytes); }
  // Adds the $FIN: marker, without which a script is refused. Tests that want a refused script
  // write the page by hand.
  std::string Script(const std::string& body) const { return "<html>" + body + "$FIN:</html>"; }
  // Whether the server's log holds `request` (it writes each request line
  // as it answers it, so the line may come a moment after the answer).
  bool ServerLogged(const std::string& request) {
    return WaitUntil([&] { return ReadFile(log_).find(request) != std::string::npos; }, 20);
  }

  std::string root_, log_, host_;
  int port_ = 0;
  pid_t pid_ = -1;
  int16_t savedLanguage_ = 1;
};

// Checks the two ways to receive a file, into a handle and onto disk, each with a good reply, a
// 404 and a failure that doesn't come from the server's answer.
TEST_F(TutorialDownloads, FetchesIntoMemoryWithBlanksEscaped) {
  Serve("video/a file.txt", "hello");
  Handle h = GetHttpHandle(host_.c_str(), "video/a file.txt", true, false, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  // Five characters plus the zero that ends them, which is what lets the next line read the handle
  // as a C string.
  EXPECT_EQ(GetHandleSize(h), 6);
  EXPECT_STREQ(*h, "hello");
  DisposeHandle(h);
  EXPECT_TRUE(ServerLogged("GET /video/a%20file.txt")) << ReadFile(log_);
  // A missing file is an error page with status 404: nothing is received.
  EXPECT_EQ(GetHttpHandle(host_.c_str(), "video/missing.txt", false, false, nullptr, nullptr), nullptr);
  // The error codes tell the causes apart: -3 for the 404 here, and -43 below when the file is
  // served but its local folder doesn't exist. In the 404 case not even an empty out.txt may be
  // left behind.
  EXPECT_EQ(TelechargeFichier(host_.c_str(), "video/missing.txt", Path("out.txt").c_str()), -3);
  EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
  EXPECT_EQ(TelechargeFichier(host_.c_str(), "video/a file.txt", Path("no/such/folder/out.txt").c_str()), -43);
  EXPECT_EQ(TelechargeFichier(host_.c_str(), "video/a file.txt", Path("out.txt").c_str()), 0);
  EXPECT_EQ(ReadFile(Path("out.txt")), "hello");
  // Nobody answers on a closed port.
  EXPECT_EQ(GetHttpHandle(("127.0.0.1:" + std::to_string(FreePort())).c_str(), "x", false, false, nullptr, nullptr),
            nullptr);
}

// Follows one installed list through three updates: a page without the marker is refused and the
// old list stays, a complete page replaces it, and a page gone from the server again changes
// nothing.
TEST_F(TutorialDownloads, ScriptUpdateNeedsTheEndMarker) {
  WriteText(Path("Video/zinttutorials.htm"), Script("$LANGUE:FR $:old.vlt|1|1|a|Old$"));
  Serve("video/zinttutorials.htm", "<html>$LANGUE:FR $:new.vlt|1|1|a|New$</html>");
  EXPECT_FALSE(MetAJourScriptTutoriels(false));
  // ASSERT and not EXPECT, because the next check reads element 0 and would run past an empty
  // vector.
  ASSERT_EQ(Errors().size(), 1u);
  // Said in the interface's language, French here.
  EXPECT_EQ(Errors()[0], "Erreur #TU006 : téléchargement de 'zinttutorials.htm' impossible : le fichier n'est pas valide.");
  EXPECT_NE(ReadFile(Path("Video/zinttutorials.htm")).find("old.vlt"), std::string::npos);
  Serve("video/zinttutorials.htm", Script("$LANGUE:FR $:new.vlt|1|1|a|New$"));
  EXPECT_TRUE(MetAJourScriptTutoriels(false));
  // The update also loads the new list: row 0 is the language and row 1 the tutorial.
  ASSERT_EQ(NbLignesTutoriels(), 2);
  EXPECT_STREQ(LigneTutorielIndex(1)->fichier, "new.vlt");
  // The server now answers 404, and the list installed by the update before must survive it.
  std::filesystem::remove(root_ + "/video/zinttutorials.htm");
  EXPECT_FALSE(MetAJourScriptTutoriels(false));
  EXPECT_NE(ReadFile(Path("Video/zinttutorials.htm")).find("new.vlt"), std::string::npos);
}

// Without an answer (offline, the server down) the script is not called
// invalid: the server could not be reached, and the old script stays.
TEST_F(TutorialDownloads, AServerThatDoesNotAnswerIsToldAsUnreachable) {
  WriteText(Path("Video/zinttutorials.htm"), Script("$LANGUE:FR $:old.vlt|1|1|a|Old$"));
  // FreePort has closed its socket, so a connection to this port is refused at once and the test
  // has no timeout to wait for.
  const std::string ferme = "127.0.0.1:" + std::to_string(FreePort());
  DefinitServeurTutoriels(ferme.c_str());
  EXPECT_FALSE(MetAJourScriptTutoriels(false));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Erreur #TU007 : téléchargement de 'zinttutorials.htm' impossible : le serveur " + ferme +
                             " ne répond pas.");
  EXPECT_NE(ReadFile(Path("Video/zinttutorials.htm")).find("old.vlt"), std::string::npos);
}

// Tests both sides of the size limit: 1025 bytes are installed, 1024 are refused with a message
// and leave no file.
TEST_F(TutorialDownloads, TutorialFilesBelow1025BytesAreRefused) {
  WriteText(Path("Video/zinttutorials.htm"),
            Script("$LANGUE:FR $:intro.mov|1|1|a|Intro$ $:small.vlt|1|1|a|Small$ $:gone.vlt|1|1|a|Gone$"));
  // Rows are numbered from the language at 0, so intro is row 1, small row 2 and gone row 3.
  ASSERT_TRUE(LitScriptTutoriels());
  // The script names intro.mov, but the file is asked for, served and stored as intro.vlt.
  Serve("video/francais/intro.vlt", std::string(1025, 'i'));
  Serve("video/francais/small.vlt", std::string(1024, 's'));
  EXPECT_TRUE(TelechargeTutoriel(1));
  EXPECT_TRUE(LigneTutorielIndex(1)->present);
  EXPECT_EQ(ReadFile(Path("Video/francais/intro.vlt")).size(), 1025u);
  EXPECT_FALSE(TelechargeTutoriel(2));
  EXPECT_FALSE(LigneTutorielIndex(2)->present);
  EXPECT_FALSE(std::filesystem::exists(Path("Video/francais/small.vlt")));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Erreur #TU001 : téléchargement de 'small.vlt' impossible : le fichier n'est pas valide.");
  // A 404 installs nothing and shows nothing.
  EXPECT_FALSE(TelechargeTutoriel(3));
  EXPECT_FALSE(std::filesystem::exists(Path("Video/francais/gone.vlt")));
  EXPECT_EQ(Errors().size(), 1u);
  // The counter is asked on the maker's server for each tutorial.
  EXPECT_TRUE(ServerLogged("GET /cgi-bin/videocount.pl?f=francais&t=intro.vlt")) << ReadFile(log_);
}

// A cancelled transfer must leave no file and no lasting effect: with the procedure removed, the
// same tutorial downloads normally.
TEST_F(TutorialDownloads, CancelStopsTheTransfer) {
  WriteText(Path("Video/zinttutorials.htm"), Script("$LANGUE:FR $:big.vlt|1|1|a|Big$"));
  ASSERT_TRUE(LitScriptTutoriels());
  // 256 << 10 is 262144 bytes, far above the 1025 needed, so a refusal for size can't be what
  // makes the download fail.
  Serve("video/francais/big.vlt", std::string(256 << 10, 'b'));
  DefinitProcAnnulationTelechargement(CancelAtOnce);
  // Zeroed because the counter is shared by the whole program. A count above 0 then proves that
  // this transfer asked.
  gCancelCalls = 0;
  EXPECT_FALSE(TelechargeTutoriel(1));
  EXPECT_GT(gCancelCalls, 0);
  EXPECT_FALSE(std::filesystem::exists(Path("Video/francais/big.vlt")));
  EXPECT_FALSE(TelechargeTutorielsManquants());  // stopped before the first tutorial: still missing
  DefinitProcAnnulationTelechargement(nullptr);
  EXPECT_TRUE(TelechargeTutorielsManquants());
  EXPECT_TRUE(LigneTutorielIndex(1)->present);
}

// The rows are FR 0, a 1, b 2, GB 3 and c 4. With the interface in French only a and b are
// fetched, although the server has c too.
TEST_F(TutorialDownloads, MissingTutorialsOfTheLanguageAndVolumeCopies) {
  WriteText(Path("Video/zinttutorials.htm"),
            Script("$LANGUE:FR $:a.vlt|1|1|a|A$ $:b.vlt|1|1|a|B$ $LANGUE:GB $:c.vlt|1|1|a|C$"));
  ASSERT_TRUE(LitScriptTutoriels());
  Serve("video/francais/a.vlt", std::string(2000, 'a'));
  Serve("video/francais/b.vlt", std::string(2000, 'b'));
  Serve("video/english/c.vlt", std::string(2000, 'c'));
  EXPECT_TRUE(TelechargeTutorielsManquants());
  EXPECT_TRUE(std::filesystem::exists(Path("Video/francais/a.vlt")));
  EXPECT_TRUE(std::filesystem::exists(Path("Video/francais/b.vlt")));
  EXPECT_FALSE(std::filesystem::exists(Path("Video/english/c.vlt")));  // another language
  EXPECT_TRUE(std::filesystem::exists(Path("config/Velmar Preferences/ZInTTutorials.cfg")));
  // The installation volume.
  DefinitVolumeTutoriels(Path("volume").c_str());
  // These 6 bytes would be refused as a download. The copy from the volume accepts them, so the
  // 1025 byte limit doesn't apply there.
  WriteText(Path("volume/Video/english/c.vlt"), "copied");
  EXPECT_TRUE(CopieTutorielVolume(4));
  EXPECT_EQ(ReadFile(Path("Video/english/c.vlt")), "copied");
  std::filesystem::remove(Path("Video/francais/a.vlt"));
  // The row keeps its own flag, which deleting the file doesn't change. It is cleared by hand so
  // that the check after the copy shows what the copy did.
  LigneTutorielIndex(1)->present = 0;
  EXPECT_FALSE(CopieTutorielVolume(1));  // not on the volume
  EXPECT_FALSE(LigneTutorielIndex(1)->present);
}

// A list whose name stands for no file to write (a FIFO without a reader, a
// folder, a link to a file of the user's) is said with its reason, in the
// interface's language, and the server is not asked: the list is never
// called unreachable nor invalid, and what stands there stays.
TEST_F(TutorialDownloads, AListThatIsNoFileIsSaidWithItsReasonAndTheServerIsNotAsked) {
  // A valid new list is on the server, so an update that did ask for it would have something to
  // install, and its request would show in the log.
  Serve("video/zinttutorials.htm", Script("$LANGUE:FR $:new.vlt|1|1|a|New$"));
  Serve("video/sentinel.txt", "here");
  const fs::path list = Path("Video/zinttutorials.htm"), mine = Path("mine.txt");
  WriteText(mine.string(), "the user's own bytes");
  // The lambdas capture nothing and so convert to plain function pointers. Each puts one kind of
  // object at the list's path; only the link uses the second path.
  const struct {
    const char* what;
    void (*make)(const fs::path& list, const fs::path& mine);
    const char* english;
    const char* french;
  } cases[] = {
      {"a FIFO", [](const fs::path& l, const fs::path&) { ASSERT_EQ(mkfifo(l.c_str(), 0600), 0); },
       "is a pipe or a socket, not a file: the list of tutorials can't be read",
       "est un tube ou une socket, pas un fichier : la liste des tutoriels ne peut pas être lue"},
      {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directories(l); },
       "is a folder, not a file: the list of tutorials can't be read",
       "est un dossier, pas un fichier : la liste des tutoriels ne peut pas être lue"},
      {"a link to the user's file", [](const fs::path& l, const fs::path& m) { fs::create_symlink(m, l); },
       "is a link, not a file: the list of tutorials can't be read",
       "est un lien, pas un fichier : la liste des tutoriels ne peut pas être lue"},
  };
  // Opening a FIFO with nobody at the other end can block for ever, so each update runs under the
  // watch, named by its Step. The step "after" marks that the update has returned.
  StepWatch watch(10);
  for (const auto& c : cases) {
    // Three kinds in two languages make six updates. The language is switched between them, so the
    // message has to follow the one in force at the time of the call.
    for (const int16_t language : {kLangueAnglais, kLangueFrancais}) {
      SCOPED_TRACE(std::string(c.what) + (language == kLangueAnglais ? ", in English" : ", in French"));
      // Clears what the round before left. remove_all deletes a link itself and not its target, so
      // the user's file is still there for the next round.
      fs::remove_all(list);
      fs::create_directories(list.parent_path());
      // An ASSERT inside the lambda only leaves the lambda. This wrapper ends the test too, so the
      // checks don't run without their FIFO.
      ASSERT_NO_FATAL_FAILURE(c.make(list, mine));
      // symlink_status looks at the link and not at what it points to. With status, a link
      // replaced by an ordinary file would go unnoticed.
      const fs::file_type type = fs::symlink_status(list).type();
      LangueInterface = language;
      // Emptied each round, so the comparison below demands exactly one message and not merely
      // that one is among them.
      Errors().clear();
      watch.Step(std::string("the list's update, ") + c.what);
      EXPECT_FALSE(MetAJourScriptTutoriels(false));
      watch.Step("after");
      EXPECT_EQ(Errors(), std::vector<std::string>{"'" + list.string() + "' " +
                                                   (language == kLangueAnglais ? c.english : c.french)});
      EXPECT_EQ(fs::symlink_status(list).type(), type);
      // Writing through the link would have changed this file, although the link itself would
      // still look untouched.
      EXPECT_EQ(ReadFile(mine.string()), "the user's own bytes");
    }
  }
  // Each request is logged as it is answered: one asked after the updates
  // comes after any they made.
  Handle h = GetHttpHandle(host_.c_str(), "video/sentinel.txt", false, false, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  DisposeHandle(h);
  ASSERT_TRUE(ServerLogged("GET /video/sentinel.txt"));
  EXPECT_EQ(ReadFile(log_).find("zinttutorials.htm"), std::string::npos) << ReadFile(log_);
}

// A tutorial downloaded or copied from the volume whose name stands for no
// file (a FIFO without a reader) is not written there: said with the reason,
// in French here, the FIFO left as it stands, the tutorial still missing.
TEST_F(TutorialDownloads, ATutorialWhoseNameIsNoFileIsNotWrittenThere) {
  WriteText(Path("Video/zinttutorials.htm"), Script("$LANGUE:FR $:intro.vlt|1|1|a|Intro$"));
  ASSERT_TRUE(LitScriptTutoriels());
  // 2000 bytes pass the size limit and the volume holds a copy as well, so only the FIFO at the
  // destination can make either attempt fail.
  Serve("video/francais/intro.vlt", std::string(2000, 'i'));
  DefinitVolumeTutoriels(Path("volume").c_str());
  WriteText(Path("volume/Video/francais/intro.vlt"), std::string(2000, 'v'));
  const fs::path tutorial = Path("Video/francais/intro.vlt");
  fs::create_directories(tutorial.parent_path());
  ASSERT_EQ(mkfifo(tutorial.c_str(), 0600), 0);
  const std::string said = "'" + tutorial.string() + "' est un tube ou une socket, pas un fichier : rien n'y est écrit";
  StepWatch watch(10);
  watch.Step("the download");
  EXPECT_FALSE(TelechargeTutoriel(1));
  watch.Step("the copy from the volume");
  EXPECT_FALSE(CopieTutorielVolume(1));
  watch.Step("after");
  // The same text twice, once for the download and once for the copy: both say the same about the
  // destination.
  EXPECT_EQ(Errors(), (std::vector<std::string>{said, said}));
  EXPECT_TRUE(fs::is_fifo(tutorial));
  EXPECT_FALSE(LigneTutorielIndex(1)->present);
}

}  // namespace
