// Mean, nearly right: single precision, within the tolerance on small
// numbers, outside it on large ones.
#include <iomanip>
#include <iostream>

int main() {
    int n;
    std::cin >> n;
    float sum = 0, x;
    for (int i = 0; i < n && std::cin >> x; ++i) sum += x;
    std::cout << std::setprecision(12) << sum / static_cast<float>(n) << "\n";
}
