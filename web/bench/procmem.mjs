// Memory of a browser: every process under its main process, from /proc. RSS counts a shared page once
// per process that maps it, so a sum of RSS overstates; PSS shares each page among its users and adds up
// to the browser's true total.
import { readdirSync, readFileSync } from 'node:fs';

function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) tree.push(...(children.get(tree[i]) ?? []));
  return tree;
}

// The PSS of the whole browser, in bytes.
export function browserPss(root) {
  let kib = 0;
  for (const pid of processTree(root)) {
    try {
      kib += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]);
    } catch {
      // gone meanwhile
    }
  }
  return kib * 1024;
}

// Samples every `ms` until stop(), which returns the highest sum seen.
export function samplePss(root, ms = 50) {
  let peak = browserPss(root);
  const timer = setInterval(() => (peak = Math.max(peak, browserPss(root))), ms);
  return {
    stop() {
      clearInterval(timer);
      return Math.max(peak, browserPss(root));
    },
  };
}
