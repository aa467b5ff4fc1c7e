// The checker main program: the test directory and the task name, then the run.
#include "platform.h"
#include "run_checker.h"

int main(int argc, char** argv) {
    platform::init();
    run_checker(argc, argv);
}
