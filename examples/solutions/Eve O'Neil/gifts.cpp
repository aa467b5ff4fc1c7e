// Claims that no change is needed.
#include <iostream>

int main() { std::cout << 0 << "\n"; }
