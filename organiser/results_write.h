// The results written out: results/ranking.csv, results/details.csv,
// results/results.json and results/results.html, each replaced whole.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "layout.h"
#include "results.h"

namespace contest {

// place,contestant,<one column per task>,total,max (RFC 4180, CR LF).
std::string ranking_csv(const Results& r);
// contestant,task,state,test,criterion,grade,points,max,message,time,outcome,cpu_ms,wall_ms,peak_memory_kib
std::string details_csv(const Results& r);
nlohmann::json results_json(const Results& r);
// One self-contained page: the ranking and every contestant's every test.
std::string results_html(const Results& r);

// Writes the four files into the results directory; throws std::runtime_error.
void write_results(const Layout& layout, const Results& r);

}  // namespace contest
