// STUB: replaced by the circuit picture generator.
int main() { return 0; }
