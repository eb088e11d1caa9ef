export const chartPalette: readonly string[] = [
  '#1EBEFF', '#FAC858', '#A678E5', '#2ED074', '#F7456E', '#6B89DF', '#FC8452', '#E68CE2', '#65C799', '#EF6666',
  '#3963FF', '#C3813D', '#8ADDFF', '#FFE19D', '#D9BDFF', '#7BFFB4', '#FF97AF', '#9AB4FD', '#FCB99D', '#FFBDFC',
  '#9CFFD0', '#FDAFAF', '#7C98FF', '#E5B17B', '#487F95', '#A07E33', '#603A94', '#3AA869', '#BD173E', '#3856AD',
  '#BD4E20', '#A03F9C', '#5D9179', '#B45151', '#596283', '#8D7357', '#A4C4D1', '#C8B997', '#9D89B7', '#95AFA0',
  '#B76F80', '#707FAC', '#B77C64', '#A873A6', '#74A990', '#AF7E7E', '#777A87', '#AB947D',
];
