// The note of the knowledge benchmarks: 2,000 blocks (20 charts with their headings, 10 runbooks,
// lists, tables and paragraphs) with Windows line endings.
export const BIG_NOTE_BLOCKS = 2000;

/** The paragraph text of block `index`, where a caret is put to type. */
export function paragraphText(index) {
  return `Paragraph ${index} with *emphasis*, \`code\` and a longer sentence about the service's behaviour.`;
}

export function bigNote() {
  const blocks = [];
  for (let index = 0; index < BIG_NOTE_BLOCKS; index += 1) {
    if (index % 100 === 5) {
      blocks.push(`## CPU ${index}\n\n\`\`\`chart\nversion: chart/v1\ntype: sequence\nname: CPU ${index}\nqueries:\n  - { code: A, qtype: vql, q: "M::cpu:(avg(usage)) BY host" }\n\`\`\``);
    } else if (index % 200 === 7) {
      blocks.push(`\`\`\`runbook\nversion: 1\nname: step-${index}\nsteps:\n  - { id: a, type: task, prompt: Check host ${index} }\n\`\`\``);
    } else if (index % 10 === 3) {
      blocks.push(`- item one of ${index}\n- item **two**\n  - nested [link](https://example.com/${index})`);
    } else if (index % 10 === 6) {
      blocks.push(`| host | load |\n|---|---:|\n| web-${index} | ${index / 10} |`);
    } else {
      blocks.push(paragraphText(index));
    }
  }
  return `${blocks.join('\r\n\r\n').replace(/(?<!\r)\n/g, '\r\n')}\r\n`;
}
