// Divisor, wrong: n divides n, but it is not a divisor other than n.
#include <iostream>

int main() {
    long long n;
    std::cin >> n;
    std::cout << n << "\n";
}
