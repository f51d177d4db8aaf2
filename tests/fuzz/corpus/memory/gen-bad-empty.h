/* An array with an empty initialiser, giving a reader no values. */
const unsigned char f[] = {};
