// The sessions the browser test types, in key-script notation (README.md).
// After each step the page's screen must equal the headless front end's
// screenshot after the same keys from the start. `tones` lists the speaker
// changes (Hz, 0 for off) a step must send to Web Audio, `bells` the
// number of bells.
export const sessions = [
  {
    name: 'vga',
    adapter: 'vga',
    steps: [
      { keys: 'x' },                                           // the title takes any key
      { keys: '<RShift-Space> <RShift-Space>', tones: [600, 0, 600, 0] },  // 3-set layout and back
      { keys: '<LShift-Space> Q', tones: [400, 0] },           // English input, a Q
      { keys: '<Backspace> <LShift-Space>', tones: [400, 0] }, // the Q goes again; back to Hangul
      { keys: 'ghdrl' },                                       // 홍기, the 기 under composition
      { keys: 'fehd<Enter>' },                                 // name: 홍길동
      { keys: 'ska<Enter>' },                                  // sex: 남
      { keys: 'AB<Enter>' },                                   // blood type
      { keys: '<Space> <Space>' },                             // details, introduction: question 1
      { keys: '5', bells: 1 },                                 // not an answer: the bell
      { keys: '<Alt-H>' },                                     // the introduction over the question
      { keys: '<Space>' },                                     // the question back
      { keys: '2' },                                           // answered
      { keys: '<Space> 1 <Space> 3' },                         // questions 2 and 3
    ],
  },
  { name: 'ega', adapter: 'ega', steps: [{ keys: 'x' }, { keys: 'dudgml<Enter> du<Enter> O<Enter>' }, { keys: '<Space> <Space> 1' }] },
  {
    name: 'hercules',
    adapter: 'hercules',
    steps: [{ keys: 'x' }, { keys: '<LShift-Space>Tom<Enter> M<Enter> A<Enter>', tones: [400, 0] }, { keys: '<Space> <Space> 3' }],
  },
];

// The way to the first question, where Alt-X ends the program.
export const toFirstQuestion = 'x dudgml<Enter> du<Enter> O<Enter> <Space> <Space>';
