// The states of a unit (one contestant's one task) as contest records them
// in <task>.unit, and the states of a task's cell in the results, each with
// its one name.
#pragma once

#include <optional>
#include <string_view>

namespace kit {

// How a unit's last grading ended. INTERRUPTED is never recorded.
enum class UnitState { GRADED, NO_PROGRAM, FAILED, INTERRUPTED };

// What the results show for a contestant's task. COMPILE_ERROR waits for
// compiling the contestants' sources, which contest does not do yet.
enum class TaskState { GRADED, NO_PROGRAM, FAILED, NOT_GRADED, COMPILE_ERROR };

template <class State>
struct StateName {
    State state;
    std::string_view name;
};

inline constexpr StateName<UnitState> UNIT_STATES[] = {
    {UnitState::GRADED, "graded"},
    {UnitState::NO_PROGRAM, "no program"},
    {UnitState::FAILED, "failed"},
    {UnitState::INTERRUPTED, "interrupted"},
};

inline constexpr StateName<TaskState> TASK_STATES[] = {
    {TaskState::GRADED, "graded"},
    {TaskState::NO_PROGRAM, "no program"},
    {TaskState::FAILED, "failed"},
    {TaskState::NOT_GRADED, "not graded"},
    {TaskState::COMPILE_ERROR, "compile error"},
};

template <class State, std::size_t N>
constexpr std::string_view name_in(const StateName<State> (&table)[N], State s) {
    for (const auto& e : table)
        if (e.state == s) return e.name;
    return "";
}

template <class State, std::size_t N>
constexpr std::optional<State> state_in(const StateName<State> (&table)[N], std::string_view name) {
    for (const auto& e : table)
        if (e.name == name) return e.state;
    return std::nullopt;
}

constexpr std::string_view name_of(UnitState s) { return name_in(UNIT_STATES, s); }
constexpr std::string_view name_of(TaskState s) { return name_in(TASK_STATES, s); }

// The recorded unit state of this name; INTERRUPTED and unknown names are none.
constexpr std::optional<UnitState> recorded_unit_state(std::string_view name) {
    const auto s = state_in(UNIT_STATES, name);
    return s == UnitState::INTERRUPTED ? std::nullopt : s;
}

// A graded unit's cell shows its own state.
constexpr TaskState task_state_of(UnitState s) {
    switch (s) {
        case UnitState::GRADED: return TaskState::GRADED;
        case UnitState::NO_PROGRAM: return TaskState::NO_PROGRAM;
        default: return TaskState::FAILED;
    }
}

}  // namespace kit
