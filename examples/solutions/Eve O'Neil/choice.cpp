// 1 divides every number.
#include <iostream>

int main() { std::cout << 1 << "\n"; }
