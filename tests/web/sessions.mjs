// The sessions the browser test types, in key-script notation (README.md).
// After each step the page's screen must equal the headless front end's
// screenshot after the same keys.
export const sessions = [
  { name: 'vga', adapter: 'vga', steps: ['a', '<RShift-Space> <LShift-Space> x'] },
  { name: 'ega', adapter: 'ega', steps: ['<Enter>'] },
  { name: 'hercules', adapter: 'hercules', steps: ['<Enter>'] },
];
