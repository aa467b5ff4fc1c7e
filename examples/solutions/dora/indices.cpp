// Does not compile: a declaration is missing its type.
#include <iostream>

int main() {
    count = 0;
    std::cout << count << "\n";
}
