// Keeps a table larger than the memory limit of the task.
#include <cstring>
#include <iostream>
#include <vector>

int main() {
    int n;
    std::cin >> n;
    std::vector<char> table(size_t(400) << 20);
    std::memset(table.data(), 1, table.size());
    std::cout << static_cast<int>(table[n]) << "\n";
}
