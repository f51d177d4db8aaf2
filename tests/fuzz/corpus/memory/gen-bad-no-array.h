/* Valid declarations, but no array to take bytes from. */
#define X 1
int y;
