// The sessions the browser test types, in key-script notation (README.md).
// After each step the page's screen must equal the headless front end's
// screenshot after the same keys from the start.
export const sessions = [
  {
    name: 'vga',
    adapter: 'vga',
    steps: [
      'x',                                   // the title takes any key
      'ghdrlfehd',                           // name: 홍길동 on the 2-set layout, cursor after it
      '<RShift-Space> <RShift-Space>',       // to the 3-set layout and back
      '<LShift-Space> Q <LShift-Space>',     // to English, a Q, back to Hangul
      '<Backspace> <Enter>',                 // the Q goes again; name done
      'ska<Enter>',                          // sex: 남
      'AB<Enter>',                           // blood type
      '<Space> <Space>',                     // details, introduction: question 1
      '<Alt-H>',                             // the introduction over the question
      '<Space>',                             // the question back
      '2',                                   // answered
      '<Space> 1 <Space> 3',                 // question 2, question 3
    ],
  },
  { name: 'ega', adapter: 'ega', steps: ['x', 'dudgml<Enter> du<Enter> O<Enter>', '<Space> <Space> 1'] },
  { name: 'hercules', adapter: 'hercules', steps: ['x', '<LShift-Space>Tom<Enter> M<Enter> A<Enter>', '<Space> <Space> 3'] },
];
