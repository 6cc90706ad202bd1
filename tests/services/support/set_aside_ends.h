// Test helper: the three ways a user's file set aside while a scan took its name goes back (the answer to a refused scan, SIGTERM, the next start after a kill), each driven to its end the same way.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "services/temporary_files.h"

enum class FinMisDeCote { Abandon, Sigterm, Kill };

inline const char* NomFinMisDeCote(FinMisDeCote fin) {
  return fin == FinMisDeCote::Abandon ? "given up" : fin == FinMisDeCote::Sigterm ? "SIGTERM" : "a kill";
}

// `metDeCote` sets the file aside and saves a scan in its place (false: it
// could not); `change`, what happens to its name while it stands aside, is
// done just before the put-back: given up by the running program (what
// TermineFichierMisDeCote answers goes to `remis`), on SIGTERM (in a child
// that gets it; done before the stop), or at the start after a kill (in a
// child). Then the next start over the records' folder, which says what it
// could not put back, and the one after it.
inline void FinitMisDeCote(FinMisDeCote fin, const std::function<bool(FichierMisDeCote*)>& metDeCote,
                           const std::function<void()>& change, const std::filesystem::path& records,
                           bool* remis = nullptr) {
  if (fin == FinMisDeCote::Abandon) {
    FichierMisDeCote mis;
    ASSERT_TRUE(metDeCote(&mis));
    change();
    const bool fait = TermineFichierMisDeCote(&mis, true);
    if (remis) *remis = fait;
    EXPECT_EQ(NbFichiersMisDeCote(), 0);
  } else if (fin == FinMisDeCote::Sigterm) {
    EXPECT_EXIT(
        {
          EffaceFichiersTemporairesAuxSignaux();
          FichierMisDeCote mis;
          if (!metDeCote(&mis)) std::exit(3);
          change();
          std::raise(SIGTERM);
          std::exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "");
  } else {
    EXPECT_EXIT(
        {
          FichierMisDeCote mis;
          if (!metDeCote(&mis)) std::exit(3);
          std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    change();
  }
  for (int depart = 0; depart < 2; ++depart) {
    RemetFichiersMisDeCote(records.c_str());
    SignaleFichiersNonRemis();
  }
}
