/*
 * Decides what in a unit's directory is the submission: a source of the first configured language
 * present there, or a handed-in <task>.exe. Notes record what is left unused. submission_in makes
 * the choice, find_submission adds a note on sources no language compiles, and add_submission
 * feeds the chosen inputs into the unit's fingerprint. A program already in the directory counts
 * as compiled by an earlier grading only when the unit's record says so and its stamp matches.
 * That ties this file to the record written after delivery.
 */
#include "submission.h"

#include <algorithm>

#include <map>
#include <mutex>

#include "languages.h"
#include "process.h"

namespace contest {

namespace {

namespace fs = std::filesystem;

// symlink_status does not follow links, so a dangling link or a FIFO also counts as something
// there.
bool something_at(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// What the compiler says of its version (its first line), asked once per compiler.
std::string compiler_version(const std::string& compiler) {
    // The cache is shared by all threads, and the lock is held while the compiler runs, so each
    // compiler is asked once per process. A compiler that cannot start is cached too.
    static std::mutex m;
    static std::map<std::string, std::string> known;
    const std::lock_guard<std::mutex> lock(m);
    auto it = known.find(compiler);
    if (it == known.end()) {
        const Finished f = run_program({compiler, "--version"}, "/", 4096);
        it = known.emplace(compiler, f.started ? first_line(f.output) : "(cannot be started)").first;
    }
    return it->second;
}

// Names of the unit's directory after the task that no language knows and
// that are no file of the kit's: "answer.rs".
std::vector<std::string> unknown_sources(const Unit& u) {
    std::vector<std::string> names;
    const std::string prefix = u.task->name + ".";
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(u.dir, ec)) {
        const std::string name = e.path().filename().string();
        // Only names beginning with "<task>." are considered.
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string ext = name.substr(prefix.size());
        // Extensions of the kit's own files never count as unknown sources: the three whole names,
        // three-character ones with the listed two-letter prefixes, four-character ones starting
        // "run", and the two bare prefixes.
        const bool kits = ext == "exe" || ext == "grd" || ext == "unit" ||
                          (ext.size() == 3 && (ext.compare(0, 2, "ki") == 0 || ext.compare(0, 2, "st") == 0 ||
                                               ext.compare(0, 2, "be") == 0)) ||
                          (ext.size() == 4 && ext.compare(0, 3, "run") == 0) || ext == "ki" || ext == "be";
        if (!kits) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string known_sources(const Unit& u) {
    std::string s;
    // Builds a comma-separated list of the source name each language expects, in configuration
    // order.
    for (const Language& l : u.task->compiling.languages) s += (s.empty() ? "" : ", ") + l.source_for(u.task->name);
    return s;
}

}  // namespace

std::string file_stamp(const fs::path& p) {
    Hasher h;
    h.add_file(p);
    return h.hex();
}

namespace {

// What find_submission finds, without the note of sources that no language
// compiles (which lists the unit's directory): all a fingerprint needs.
Submission submission_in(const Unit& u) {
    Submission s;
    const CompileConfig& c = u.task->compiling;
    for (const Language& l : c.languages) {
        const fs::path p = u.dir / l.source_for(u.task->name);
        // Any kind of file counts, so a link or FIFO named like a source is chosen and then fails
        // to compile.
        if (!something_at(p)) continue;
        // The first language in configuration order wins; each later source present only adds a
        // note.
        if (!s.language) {
            s.language = &l;
            s.source = p;
        } else {
            s.note += (s.note.empty() ? "" : "; ") + p.filename().string() + " is not compiled: " +
                      s.source.filename().string() + " is";
        }
    }
    const std::string exe = kit::program_file(u.task->name);
    // The stamp comparison separates a program this contest compiled and delivered from one the
    // contestant handed in.
    if (s.language && something_at(u.program())) {
        const auto rec = read_record(u);
        const bool ours = rec && rec->compiled && rec->program == file_stamp(u.program());
        // With run_executable the handed-in program wins: the source is dropped and the note
        // replaced.
        if (!ours && c.run_executable) {
            s.note = s.source.filename().string() + " is not compiled: the contest runs the " + exe + " handed in";
            s.language = nullptr;
        } else if (!ours) {
            s.note += (s.note.empty() ? "" : "; ") + exe + " handed in beside " + s.source.filename().string() +
                      " is not run: the source is compiled";
        }
    }
    return s;
}

}  // namespace

Submission find_submission(const Unit& u) {
    Submission s = submission_in(u);
    // The directory is listed only when nothing would run, since only then do stray sources
    // explain a missing program.
    if (!s.language && !something_at(u.program()))
        for (const std::string& name : unknown_sources(u))
            s.note += (s.note.empty() ? "" : "; ") + name + ": no language of the contest compiles it (" +
                      known_sources(u) + ")";
    return s;
}

void add_submission(Hasher& h, const Unit& u) {
    const Submission s = submission_in(u);
    // With no source, the fingerprint follows the handed-in program file.
    if (!s.language) {
        h.add_piece("program");
        h.add_file(u.program());
        return;
    }
    const Language& l = *s.language;
    h.add_piece("source");
    h.add_file(s.source);
    // Each list's length goes in before its items, so {a, b} then {c} hashes differently from {a}
    // then {b, c}.
    for (const auto* list : {&l.compile, &l.run}) {
        h.add_piece(std::to_string(list->size()));
        for (const std::string& a : *list) h.add_piece(a);
    }
    h.add_piece(l.source);
    // The compiler's version is included so that a changed compiler makes the unit's stamp change.
    h.add_piece(compiler_version(l.compile.front()));
    // Each entry of kit::LIMITS points at one field of the limits, so every limit is included in
    // that table's order.
    for (const kit::LimitInfo& l : kit::LIMITS) h.add_piece(std::to_string(u.task->compiling.limits.*l.field));
}

}  // namespace contest
