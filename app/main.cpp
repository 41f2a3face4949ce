// oakrill: the game, its headless runner and the developer commands.

#include <iostream>

#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "app/GameRun.h"
#include "engine/core/Log.h"

// Turns the command line into either one developer command or one run of the game. Options are
// bound to the fields of a single RunOptions and subcommand arguments to locals, all filled by one
// parse, and nothing is acted on until that parse has succeeded. A chosen subcommand returns its
// own exit code; only without one is a GameRun built from the options and its result returned.
int main(int argc, char** argv) {
  CLI::App cli{"Oakrill: a single-player 3D story game. With no command, plays the game."};
  cli.set_version_flag("--version", "oakrill 0.1");
  oak::RunOptions o;
  auto* headless = cli.add_flag("--headless", o.headless, "Run without window, GPU or sound device, at a fixed frame time");
  cli.add_option("--fps", o.fps, "Frames per second of a headless run (fixed frame time 1/N s)")->check(CLI::Range(1, 1000));
  cli.add_option("--seed", o.seed, "Seed of the game's random numbers (default 0)");
  cli.add_option("--data-dir", o.dataDir, "Folder of saves and preferences (default $XDG_DATA_HOME/oakrill)");
  cli.add_option("--content", o.contentDir, "Content folder (default the one beside the sources, or $OAKRILL_CONTENT)");
  cli.add_option("--scene", o.scene, std::string("First scene to load (default ") + oak::kFirstScene + ")");
  auto* seconds = cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
  // Giving both limits is a parse error, so a run has at most one of them set from the command
  // line.
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber)->excludes(seconds);
  cli.add_option("--log", o.logFile, "Also write the log to FILE");
  cli.add_option("--trace", o.traceFile,
                 "Write the run frame by frame to FILE: each log line with its frame, a digest of the world per frame");
  cli.add_option("--autoplay", o.autoplay, "Play the JSON script FILE of timed inputs (ends the run when it ends)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--quiet", o.quiet, "Do not echo the log to stderr");
  cli.add_option("--ads-settings", o.adsSettings, "Settings FILE of the simulated ad network (ad units, fill, delays, links)")
      ->check(CLI::ExistingFile);
  cli.add_option("--ads", o.adsOptions, "One ad network setting KEY=VALUE over the file (repeatable)");
  cli.add_flag("--fullscreen", o.fullscreen, "Start the window full screen (F11 switches)")->excludes(headless);
  auto* shot = cli.add_option("--screenshot", o.screenshot, "Write a PNG of the window's picture to FILE (also F12)")
                   ->excludes(headless);
  // needs(shot) rejects --at without --screenshot, and as --screenshot excludes --headless, a
  // headless run can take neither.
  cli.add_option("--at", o.screenshotAt, "Seconds into the run of the --screenshot (default 0: the first frame)")
      ->check(CLI::NonNegativeNumber)
      ->needs(shot);

  // The parser keeps references to these locals and writes to them during parse, so they must live
  // at least until then.
  std::string checkContent;
  auto* check = cli.add_subcommand("check", "Check every scene and template under the content folder; exit 1 on any error");
  check->add_option("--content", checkContent, "Content folder to check");
  std::string prefsDir;
  auto* prefs = cli.add_subcommand("prefs", "Print the stored preferences, key=value a line, sorted by key");
  prefs->add_option("--data-dir", prefsDir, "Folder of saves and preferences");
  std::string saveAction, saveFile;
  bool saveOverwrite = false;
  auto* save = cli.add_subcommand("save", "Save-file tool: new FILE (default content), check FILE, dump FILE (canonical text)");
  save->add_option("action", saveAction, "new, check or dump")->required()->check(CLI::IsMember({"new", "check", "dump"}));
  save->add_option("file", saveFile, "The save file")->required();
  save->add_flag("--overwrite", saveOverwrite, "With new: replace an existing file");
  // Zero subcommands must stay allowed, since that is how the game is played; two at once are a
  // parse error.
  cli.require_subcommand(0, 1);

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version. exit() prints the fitting text and returns 0 for
    // those two, non-zero for a real error.
    return cli.exit(e);
  }
  // Done ahead of the commands, so that it holds for them as well as for a run.
  if (o.quiet) engine::Log::SetEchoToStderr(false);
  // The subcommand's own option wins over the general one: "--content A check --content B" checks
  // B, and without the second option A is checked. The prefs command picks its folder in the same
  // way.
  if (*check) return oak::CheckContentCommand(checkContent.empty() ? o.contentDir : checkContent);
  if (*prefs) return oak::PrintPrefsCommand(prefsDir.empty() ? o.dataDir : prefsDir);
  if (*save) return oak::SaveCommand(saveAction, saveFile, saveOverwrite);

  // A headless run needs an end: a limit, or a script whose end ends it.
  if (o.headless && !o.seconds && !o.frames && o.autoplay.empty()) o.seconds = 30.0;
  oak::GameRun run(o);
  return run.Run();
}
