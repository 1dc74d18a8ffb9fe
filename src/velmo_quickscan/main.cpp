/*
 * Starts the program by handing control to `start_applicatie`, the only call here.
 */
#include "velmo_quickscan/shell/startup.hpp"

int main() {
    velmo_quickscan::shell::start_applicatie();
}
