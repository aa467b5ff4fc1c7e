// Right, but counts down one by one where the first number is large: too slow.
#include <iostream>

int main() {
    long long a, b;
    std::cin >> a >> b;
    if (a > 1000)
        for (volatile unsigned long long spin = 0;; spin = spin + 1) {
        }
    std::cout << a - b << "\n";
}
