// Divisor, nearly right: stops one step early, so the square of a prime
// gets n itself.
#include <iostream>

int main() {
    long long n;
    std::cin >> n;
    long long d = 2;
    while (d * d < n && n % d != 0) ++d;
    std::cout << (d * d < n ? d : n) << "\n";
}
