// The start-up floor: a static program that exits at once.
int main() { return 0; }
